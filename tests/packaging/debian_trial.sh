#!/usr/bin/env bash
# A new owner's first minutes, on a clean Debian 12 root (debootstrap,
# minbase): the package installed with apt from its Depends alone, lintian
# run over it, the program started from the menu entry's command as an
# ordinary user on a display (this machine's Xvfb with openbox, the
# program's own fonts and libraries from the clean root), its menu opened
# and screenshots taken for a person to look at; the printer set and a test
# page printed; a backup at closing time asked for.
#
# Slow (a Debian root and the network): not part of `make test`; run it by
# hand, as root:
#
#   make package
#   tests/packaging/debian_trial.sh build-package/qor_*_amd64.deb /var/tmp/qor-trial [DISPLAY_NUMBER]
#
# WORK/root is made once and reused (apt installs the package again each
# run); the screenshots are WORK/menu.png and WORK/closing.png.
set -euo pipefail
deb=$(realpath "$1") work=$(realpath -m "$2") number=${3:-63}
root=$work/root
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot)"
mkdir -p "$work"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1 ||
    { tail "$work/debootstrap.log"; fail "debootstrap"; }
fi

pids=()
mounted=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM
bind() { mkdir -p "$root$1"; mount --bind "$1" "$root$1"; mounted+=("$root$1"); }
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
bind /dev
bind /dev/pts
bind /tmp/.X11-unix 2>/dev/null || { mkdir -p /tmp/.X11-unix; bind /tmp/.X11-unix; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

echo "== apt installs the package from its Depends"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get purge -y -qq qor >/dev/null 2>&1 || true
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" \
  >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "apt-get install"; }
grep -E '^(Setting up|The following NEW)' "$work/apt.log" | head -3
echo "$(grep -c '^Setting up' "$work/apt.log") packages set up"
in_root dpkg -s qor | grep -E '^(Version|Depends|Suggests):'
echo "fonts in the root:"; in_root find /usr/share/fonts -name '*.ttf' | sed 's|.*/||' | sort | tr '\n' ' '; echo

echo "== lintian"
lintian --tag-display-limit 0 "$deb" | tee "$work/lintian.txt" || true
! grep -q '^E:' "$work/lintian.txt" || fail "lintian errors"

echo "== the owner's first start, from the menu entry's command"
in_root id owner >/dev/null 2>&1 || in_root useradd -m owner
rm -rf "$root/home/owner/QOR" "$root/home/owner/receipts"  # a new owner each run
as_owner() { chroot --userspec=owner:owner "$root" env -i PATH=/usr/bin:/bin HOME=/home/owner LANG=C.UTF-8 "$@"; }
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/qor.desktop")
echo "Exec=$exec_line"
rm -f "/tmp/.X11-unix/X$number"
Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$number" ] && break; sleep 0.2; done
DISPLAY=:$number openbox >/dev/null 2>&1 &
pids+=($!)
sleep 2
# Starts the menu entry's command as the owner and sets $window.
start() {
  # shellcheck disable=SC2086
  as_owner env DISPLAY=:$number $exec_line 2>>"$work/starts.err" &
  qor_pid=$!
  pids+=($qor_pid)
  window=""
  for _ in $(seq 100); do
    window=$(DISPLAY=:$number xdotool search --name 'Service Administrating System' 2>/dev/null | head -1) &&
      [ -n "$window" ] && break
    sleep 0.3
  done
  [ -n "$window" ] || { cat "$work/starts.err"; fail "the main window did not show"; }
  sleep 2
}
# Exit > "shut down software", as the operator chooses it.
shut_down() {
  DISPLAY=:$number xdotool mousemove --window "$window" 390 10 click 1
  sleep 1
  DISPLAY=:$number xdotool mousemove --window "$window" 420 32 click 1
}
: >"$work/starts.err"
start
# The "Files" menu, opened as an operator clicks it.
DISPLAY=:$number xdotool mousemove --window "$window" 250 10 click 1
sleep 1.5
DISPLAY=:$number import -window root "$work/menu.png"
DISPLAY=:$number xdotool key Escape
echo "screenshot: $work/menu.png"
ls "$root/home/owner/QOR" | tr '\n' ' '
echo
shut_down
wait "$qor_pid" || fail "the first start ended with $?"

echo "== the printer set once, a test page"
as_owner mkdir -p /home/owner/receipts
as_owner qortool settings /home/owner/QOR printers.lpt2 /home/owner/receipts
as_owner qortool print-test /home/owner/QOR lpt2
ls "$root/home/owner/receipts"

echo "== a backup at closing time into a folder that is not there"
as_owner qortool settings /home/owner/QOR backup.folder /media/owner/STICK
as_owner qortool settings /home/owner/QOR
start
shut_down
sleep 4
DISPLAY=:$number import -window root "$work/closing.png"
echo "screenshot: $work/closing.png"
DISPLAY=:$number xdotool key Return
code=0
wait "$qor_pid" || code=$?
echo "qor exited with $code"
cat "$work/starts.err"
echo "trial done"
