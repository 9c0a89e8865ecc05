#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# program need and the machine lacks. Safe to run again: it installs nothing
# when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6test6
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2
  python3 python3-dbf python3-dbfread python3-pil
  clang libclang-rt-14-dev
  xvfb xauth openbox xdotool x11-utils
  libarchive-dev nettle-dev pkgconf zstd
  dpkg-dev file desktop-file-utils man-db imagemagick lintian
  cups cups-client
  e2fsprogs mount
  strace
  ntfs-3g
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
