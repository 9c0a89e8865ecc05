#!/usr/bin/env bash
# The program on a real window manager (Xvfb + openbox), checked as the
# window system sees it: every window's outer size and place, frame
# included, are the ones its form gives; an empty caption gives an empty
# title, not the program's name; a message box stays above the main window
# after the operator clicks the main window; a screenshot of the screen
# taken right after an action shows the screen as that action left it.
#
# usage: desktop_fit.sh QOR QORTOOL ROOT
# Exit 77 (skipped) when Xvfb, openbox, xdotool, xwininfo or xprop is missing.
set -euo pipefail
qor=$(readlink -f "$1") qortool=$(readlink -f "$2") root=$3
source "$(dirname "$0")/desktop.sh"
desktop_need Xvfb openbox xdotool xwininfo xprop xdpyinfo
folder="$root/desktop_fit"
rm -rf "$folder"
mkdir -p "$folder"
"$qortool" init "$folder/shop" --sample >/dev/null

desktop_start desktop_fit 90 "$folder"

cat >"$folder/fit.qor" <<'QOR'
menu "Files" "Customers"
click customers custchange
wait 600000
QOR
"$qor" --script "$folder/fit.qor" --display "$folder/shop" >"$folder/qor.log" 2>&1 &
qor_pid=$!
pids=("$qor_pid" "${pids[@]}")

fail() { echo "FAIL desktop_fit: $*" >&2; cat "$folder/qor.log" >&2; exit 1; }
# The window with this title and type among the program's mapped windows.
window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$qor_pid" 2>/dev/null); do
    xprop -id "$id" _NET_WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null | tr '\n' ' ' |
      grep -q "_NET_WM_NAME(UTF8_STRING) = \"$1\".*_NET_WM_WINDOW_TYPE_$2" && { echo "$id"; return 0; }
  done
  return 1
}
# x y width height of the window's outside: its client area plus the frame.
outer() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                              /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Waits (up to a minute of wall time) until `check ARGS` holds.
eventually() {
  local end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do "$@" && return 0; kill -0 "$qor_pid" 2>/dev/null || break; sleep 0.1; done
  "$@"
}

eventually window "Service Administrating System" NORMAL >/dev/null || fail "the main window did not show"
eventually window " " DIALOG >/dev/null || fail "the message box did not show with an empty title"
main=$(window "Service Administrating System" NORMAL)
form=$(window " " NORMAL) || fail "the customers window has no empty title: $(xprop -id "$(xdotool search --onlyvisible --pid "$qor_pid" | tail -1)" _NET_WM_NAME)"
box=$(window " " DIALOG)

# Main window at col 20, row 20, 800 x 600; customers 576 x 395, centred.
fits() { [ "$(outer "$1")" = "$2" ]; }
eventually fits "$main" "20 20 800 600" || fail "main window outside is $(outer "$main"), not 20 20 800 600"
eventually fits "$form" "352 314 576 395" || fail "customers window outside is $(outer "$form"), not 352 314 576 395"

# A click on the main window (where the customers window does not cover it)
# brings it to the front; the message box stays above it.
read -r mx my _ < <(outer "$main")
xdotool mousemove $((mx + 80)) $((my + 300)) click 1
above() {
  # Lowest first: the main window must have come above the form, the box above both.
  local i=0 id at_main=0 at_form=0 at_box=0
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    i=$((i + 1))
    case $((id)) in
      "$main") at_main=$i ;;
      "$form") at_form=$i ;;
      "$box") at_box=$i ;;
    esac
  done
  [ "$at_main" -gt "$at_form" ] && [ "$at_box" -gt "$at_main" ]
}
eventually above || fail "after a click on the main window the stacking is $(xprop -root _NET_CLIENT_LIST_STACKING)"
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the message box is not kept above"

# A sale paid, and the screen taken at once: the cart grid is shown empty,
# as the window itself paints it (a few pixels may differ: the text cursor).
kill "$qor_pid" 2>/dev/null || true
wait "$qor_pid" 2>/dev/null || true
"$qortool" init "$folder/paid" --sample >/dev/null
cat >"$folder/pay.qor" <<'QOR'
menu "Invoice & Payments" "Create Invoice"
click chargecustomer service
dblclick listserv Browse_2 1
click chargecustomer add2cart
expect-message "Item Processed!!"
ok
click chargecustomer Pay
screenshot-screen screen.png
screenshot chargecustomer window.png
QOR
(cd "$folder" && QOR_CLOCK="2017-09-25 14:05:00" "$qor" --script pay.qor --display paid >"$folder/qor.log" 2>&1) ||
  fail "the sale script failed"
/usr/bin/python3 - "$folder/screen.png" "$folder/window.png" <<'PY' || fail "the screen taken after Pay Now is not the window as it paints itself"
import sys
from PIL import Image, ImageChops
screen = Image.open(sys.argv[1]).convert("RGB")
window = Image.open(sys.argv[2]).convert("RGB")
# The window's place on the screen: where its grab matches best near the
# centre (the program centres its frame; the frame's title bar is taller
# than its bottom edge, so the client area sits a little lower).
w, h = window.size
x0, y0 = (screen.width - w) // 2, (screen.height - h) // 2
best = None
for dy in range(-24, 25):
    for dx in range(-2, 3):
        box = (x0 + dx, y0 + dy, x0 + dx + w, y0 + dy + h)
        hist = ImageChops.difference(screen.crop(box), window).convert("L").histogram()
        changed = w * h - hist[0]
        best = changed if best is None else min(best, changed)
print(f"pixels differing from the window's own painting: {best}")
sys.exit(0 if best is not None and best < 200 else 1)
PY
echo "PASS desktop_fit"
