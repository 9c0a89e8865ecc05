#!/usr/bin/env bash
# Starts the program on a working folder, or says plainly why it cannot.
set -euo pipefail
qor="$1"; folder="$2"
if [ ! -x "$qor" ]; then
  echo "The program is not built yet ($qor is missing); there is nothing to run." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  cat >&2 <<EOF
No display is available, so the program's windows cannot be shown here.
Two ways to see it:

1. A picture of a window, from an operator script (no display needed):
     printf 'menu "Files" "Customers"\nscreenshot customers customers.png\n' > look.qor
     $qor --script look.qor $folder      # writes customers.png, then stops by itself

2. The running program on a virtual display that you connect to with a VNC
   viewer (apt-get install xvfb openbox x11vnc):
     Xvfb :5 -screen 0 1280x1024x24 & DISPLAY=:5 openbox &
     DISPLAY=:5 $qor $folder &
     x11vnc -display :5 -localhost -forever &    # then connect a viewer to localhost:5900
                                                 # (from elsewhere: ssh -L 5900:localhost:5900 ...)
   To stop: Exit > "shut down software" in the program (or kill %3), then
   kill %4 %2 %1 (x11vnc, openbox, Xvfb), or close this shell.
EOF
  exit 1
fi
exec "$qor" "$folder"
