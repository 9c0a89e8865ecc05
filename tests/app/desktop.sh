# The desktop the display tests run on: Xvfb with openbox, on a display
# number nobody uses, stopped with every process in `pids` when the test's
# shell exits. Sourced by desktop_fit.sh, desktop_hands.sh and monkey.sh.
#
#   desktop_need TOOL...   exit 77 (skipped) unless each is installed; the X
#                          clients among them (xdotool, xprop, xwininfo,
#                          xdpyinfo) get 5 s a call, so none hangs a test
#   desktop_start NAME FIRST LOGS
#                          Xvfb on the first free display from FIRST, then
#                          openbox, their logs in the folder LOGS; DISPLAY is
#                          set and the offscreen platform dropped for the
#                          program; a server or window manager not up within
#                          30 s fails test NAME with its log
#   within SECONDS COMMAND...
#                          COMMAND again until it succeeds, SECONDS at most
#   pids                   the processes stopped at exit (TERM, then KILL);
#                          a test adds its own

pids=()
desktop_stop() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 0.2
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap desktop_stop EXIT

desktop_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    case $tool in
      xdotool | xprop | xwininfo | xdpyinfo) eval "$tool() { timeout 5 $(command -v "$tool") \"\$@\"; }" ;;
    esac
  done
}

# Every wait is bounded by the clock, so a display server or window manager
# that never comes up fails the test with its log instead of hanging it.
within() { local end=$((SECONDS + $1)); shift; until "$@"; do [ $SECONDS -lt $end ] || return 1; sleep 0.1; done; }

desktop_start() {
  local name=$1 n=$2 logs=$3
  desktop_need Xvfb openbox xdpyinfo xprop
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=:$n
  unset QT_QPA_PLATFORM
  # Under the sanitizer build: the display's D-Bus client keeps a buffer it
  # never frees at exit (tests/support/lsan_display.supp).
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/lsan_display.supp"
  # -noreset: the server would otherwise reset when its first client (the
  # readiness probe) leaves, and a window manager connecting then is refused.
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$logs/xvfb.log" 2>&1 &
  pids+=($!)
  within 30 xdpyinfo >/dev/null 2>&1 || { echo "FAIL $name: Xvfb did not start" >&2; cat "$logs/xvfb.log" >&2; exit 1; }
  openbox >"$logs/openbox.log" 2>&1 &
  pids+=($!)
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  within 30 wm_ready || { echo "FAIL $name: openbox did not start" >&2; cat "$logs/openbox.log" >&2; exit 1; }
}
