#!/usr/bin/env bash
# Starts the program on a working folder, or says plainly why it cannot.
set -euo pipefail
qor="$1"; folder="$2"
if [ ! -x "$qor" ]; then
  echo "The program is not built yet ($qor is missing); there is nothing to run." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No display is available, so the program's windows cannot be shown." >&2
  echo "Run it under a virtual display instead, for example:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $qor $folder" >&2
  exit 1
fi
exec "$qor" "$folder"
