#!/usr/bin/env bash
# The operator's hands on a real display (Xvfb + openbox, xdotool clicks and
# keys): what a double-click, a press during a printer wait, a click into a
# box and a typed date do, checked in the files the program leaves.
#
#  - "Pay Now" double-clicked sells the cart once: one receipt file, one
#    printer job, one appointment, the lines once in the ledger.
#  - "Save" double-clicked, pressed again later, and the cart then paid with
#    "Pay Now": the lines once in the ledger; the later press says so.
#  - "Enter This Appointment" double-clicked stores one service record;
#    pressed again after a pause, a second one.
#  - Presses during a slow printer (6 s) are discarded: no second checkout,
#    no "Task Done!" box afterwards.
#  - The refusal hint over the cart grid lets a click through to the row
#    below (the editor closes, the hint goes); the memo's hint stays inside
#    the on-site window. Screenshots of both are kept in the run folder.
#  - The charge window's Quantity ("1") clicked and typed "3" sells 3.
#  - Dates typed into the booking window: by click and by Tab, 02/29/2028
#    kept; "31/04/2026" and "29/02/2027" refused with the hint, nothing
#    booked until the date is one.
#
# usage: desktop_hands.sh QOR QORTOOL ROOT
# Exit 77 (skipped) when Xvfb, openbox, xdotool, xwininfo or xprop is missing.
set -euo pipefail
qor=$(readlink -f "$1") qortool=$(readlink -f "$2") root=$3
source "$(dirname "$0")/desktop.sh"
desktop_need Xvfb openbox xdotool xwininfo xprop xdpyinfo
readers="/usr/bin/python3 $(cd "$(dirname "$0")/../support" && pwd)/table_readers.py"
root=$(mkdir -p "$root" && cd "$root" && pwd)/desktop_hands
rm -rf "$root"
mkdir -p "$root"

desktop_start desktop_hands "${HANDS_DISPLAY:-140}" "$root"
export QOR_CLOCK="2017-09-25 14:05:00"

case_name=""
qor_pid=""
fail() {
  echo "FAIL desktop_hands ($case_name): $*" >&2
  # The screen as it was, for whoever reads the failure.
  grab "$root/$case_name.failed.png" 2>/dev/null && echo "the screen: $root/$case_name.failed.png" >&2
  [ -z "${folder:-}" ] || cat "$folder.log" >&2 || true
  exit 1
}

# start NAME SETUP_LINES [VAR=VALUE...]: a fresh sample folder, the program
# on the display playing the set-up lines, then waiting for the hands.
start() {
  case_name=$1
  folder="$root/$1"
  "$qortool" init "$folder" --sample >/dev/null
  printf '%s\nscreenshot-screen %s.ready.png\nwait 600000\n' "$2" "$1" >"$folder.qor"
  shift 2
  (cd "$root" && exec env "$@" "$qor" --script "$folder.qor" --display "$folder" >"$folder.log" 2>&1) &
  qor_pid=$!
  pids=("$qor_pid" "${pids[@]}")
  eventually test -e "$folder.ready.png" || fail "the set-up did not play through"
}
running() { kill -0 "$qor_pid" 2>/dev/null; }
# Waits (up to a minute) until `check ARGS` holds.
eventually() {
  local end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do "$@" && return 0; running || break; sleep 0.1; done
  "$@"
}
# x y width height of a window's outside, frame included.
outer() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                              /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | grep '=' | sed 's/.*= //; s/,//g') || return 1
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# The program's visible window whose outside is W x H.
sized() {
  local id x y w h
  for id in $(xdotool search --onlyvisible --pid "$qor_pid" 2>/dev/null); do
    xprop -id "$id" _NET_FRAME_EXTENTS >/dev/null 2>&1 || continue
    read -r x y w h < <(outer "$id") || continue
    [ "$w" = "$1" ] && [ "$h" = "$2" ] && { echo "$id"; return 0; }
  done
  return 1
}
typed() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$qor_pid" 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" && { echo "$id"; return 0; }
  done
  return 1
}
no_box() { ! typed DIALOG >/dev/null; }
# Absolute x y of a point COL ROW of a window's client area.
at() {
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  echo "$((x + $2)) $((y + $3))"
}
click() { local x y; read -r x y < <(at "$1" "$2" "$3"); xdotool mousemove "$x" "$y" click 1; }
# Two clicks 80 ms apart, as a quick operator double-clicks a button.
double() { local x y; read -r x y < <(at "$1" "$2" "$3"); xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1; }
key() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 60 "$1"; }
# The box on top answered with Enter.
answer() {
  local box
  box=$(eventually typed DIALOG) || fail "no message box showed"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  key Return
  eventually no_box || fail "the message box did not go"
}
# Shuts the program down through the main window's close box (openbox's
# Alt+F4), and waits for it to end with exit code 0.
finish() {
  local main code
  main=$(sized 800 600) || fail "no main window"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  key alt+F4
  local end=$((SECONDS + 60))
  while running && [ $SECONDS -lt $end ]; do sleep 0.1; done
  running && fail "the program did not end"
  set +e
  wait "$qor_pid"
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ ! -e "$folder/error.log" ] || { cat "$folder/error.log" >&2; fail "error.log written"; }
}
count_rows() { (cd "$folder" && $readers "$1" "${@:2}" | wc -l); }
files_in() { find "$folder/$1" -type f 2>/dev/null | wc -l; }

# The set-up lines of a cart of one service (Diagnostic check, 80.00).
cart_setup='menu "Invoice & Payments" "Create Invoice"
click chargecustomer Button_1
dblclick listcust Browse_3 1
click chargecustomer service
dblclick listserv Browse_2 1
click chargecustomer add2cart
ok'

# The screen as it is now, into FILE (PNG).
grab() { /usr/bin/python3 -c "import sys; from PIL import ImageGrab; ImageGrab.grab(xdisplay='$DISPLAY').save(sys.argv[1])" "$1"; }
hint_gone() { ! typed TOOLTIP >/dev/null; }

# The booking window with a time and a name typed.
booking_setup='menu "Service Calls" "Create Appointment"
type Makeappointment Time "2pm"
type Makeappointment custname "Hands Test"'
booked() { (cd "$folder" && $readers appointments.dbf customer date | grep '^Hands Test|' | cut -d'|' -f2); }
gone() { ! sized 540 290 >/dev/null; }
# book HOW KEYS... : the date reached by a click or by Tab, the keys typed,
# then "Set appt".
book() {
  local how=$1 booking
  shift
  booking=$(sized 540 290) || fail "no booking window"
  if [ "$how" = click ]; then click "$booking" 70 112; else click "$booking" 180 180; key Tab; fi
  for k in "$@"; do type_text "$k"; done
  click "$booking" 410 74
}

case_pay_double() {
# ---------------------------------------------------------------- Pay Now
start pay_double "$cart_setup"
charge=$(sized 754 420) || fail "no charge window"
ledger0=$(count_rows savecart.dbf item)
book0=$(count_rows appointments.dbf customer)
double "$charge" 240 274
eventually test "$(files_in drive_c/QOR_APPS/Receipts)" -ge 1 || fail "no receipt"
sleep 1.5
# A second checkout, if any, has shown a box or written a receipt by now.
while typed DIALOG >/dev/null; do answer; done
finish
[ "$(files_in drive_c/QOR_APPS/Receipts)" = 1 ] || fail "$(files_in drive_c/QOR_APPS/Receipts) receipt files"
[ "$(files_in printer/LPT2)" = 1 ] || fail "$(files_in printer/LPT2) printer jobs"
[ "$(count_rows appointments.dbf customer)" = $((book0 + 1)) ] || fail "appointments $book0 -> $(count_rows appointments.dbf customer)"
[ "$(count_rows savecart.dbf item)" = $((ledger0 + 1)) ] || fail "ledger $ledger0 -> $(count_rows savecart.dbf item)"
echo "ok pay_double"
}

case_save_double() {
# ------------------------------------------------------ Save, then Pay Now
start save_double "$cart_setup
menu \"Invoice & Payments\" \"Pay Invoice\""
invoicing=$(sized 705 419) || fail "no invoicing window"
charge=$(sized 754 420) || fail "no charge window"
ledger0=$(count_rows savecart.dbf item)
double "$invoicing" 480 254
sleep 1.5
no_box || fail "a box after the double-clicked Save"
[ "$(count_rows savecart.dbf item)" = $((ledger0 + 1)) ] || fail "Save double-clicked: ledger $ledger0 -> $(count_rows savecart.dbf item)"
# Pressed again later: the cart is in the ledger already, and the operator is told.
click "$invoicing" 480 254
box=$(eventually typed DIALOG) || fail "no box for a second Save"
answer
# Paid at the charge window: the receipt, and still the lines once.
xdotool windowactivate --sync "$charge" 2>/dev/null || true
click "$charge" 240 274
eventually test "$(files_in drive_c/QOR_APPS/Receipts)" -ge 1 || fail "no receipt"
sleep 1
finish
[ "$(count_rows savecart.dbf item)" = $((ledger0 + 1)) ] || fail "saved and paid: ledger $ledger0 -> $(count_rows savecart.dbf item)"
[ "$(files_in drive_c/QOR_APPS/Receipts)" = 1 ] || fail "$(files_in drive_c/QOR_APPS/Receipts) receipt files"
echo "ok save_double"
}

case_service_record() {
# ------------------------------------------------- Enter This Appointment
start service_record 'menu "Service Calls" "Attending Appointment"
type attendingcustomer custname "Hands Test"
type attendingcustomer Servmemo "Replaced the fan"'
onsite=$(sized 849 527) || fail "no on-site window"
records0=$(count_rows servicerec.dbf name)
double "$onsite" 535 124
sleep 1.5
[ "$(count_rows servicerec.dbf name)" = $((records0 + 1)) ] || fail "double-clicked: service records $records0 -> $(count_rows servicerec.dbf name)"
# Entered again on purpose, after a pause: a second record.
click "$onsite" 535 124
eventually test "$(count_rows servicerec.dbf name)" = $((records0 + 2)) || fail "pressed again: service records $records0 -> $(count_rows servicerec.dbf name)"
finish
echo "ok service_record"
}

case_slow_printer() {
# --------------------------------------------------- presses while printing
start slow_printer "$cart_setup" "QOR_LPT2=|sleep 6; cat >>jobs.prn; echo job >>jobs.count"
charge=$(sized 754 420) || fail "no charge window"
click "$charge" 240 274
sleep 1.5
# During the print: Pay Now again, Empty/New Cart, and a 7 typed into Quantity.
click "$charge" 240 274
click "$charge" 105 314
click "$charge" 170 180
type_text 7
eventually test -e "$folder/jobs.count" || fail "the receipt was not printed"
# A press kept for later would now run: a second print (6 s) or a box.
sleep 8
no_box || fail "a box showed after the print: a press was kept for later"
[ "$(wc -l <"$folder/jobs.count")" = 1 ] || fail "$(wc -l <"$folder/jobs.count") printer jobs"
# The 7 typed during the print went nowhere: Quantity still holds 1.
click "$charge" 90 274
answer
finish
[ "$(cd "$folder" && $readers cartitems.dbf qty)" = "1.0" ] || fail "Quantity after the print: $(cd "$folder" && $readers cartitems.dbf qty)"
[ "$(files_in drive_c/QOR_APPS/Receipts)" = 1 ] || fail "$(files_in drive_c/QOR_APPS/Receipts) receipt files"
echo "ok slow_printer"
}

case_hint_grid() {
start hint_grid "$cart_setup
click chargecustomer products
dblclick listprod Browse_1 1
click chargecustomer add2cart
ok"
charge=$(sized 754 420) || fail "no charge window"
# The Qty cell of the first cart line, edited in place; a letter refused.
read -r gx gy < <(at "$charge" 590 0)
row_height=21
first_row=$((60 + 2 + 24 + row_height / 2))
double "$charge" 590 "$first_row"
sleep 0.5
type_text x
hint=$(eventually typed TOOLTIP) || fail "no hint for a letter in Qty"
grab "$root/hint_over_grid.png"
read -r hx hy hw hh < <(xwininfo -id "$hint" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                                  /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
# A click on the second line, where the hint lies over it, reaches the grid.
read -r cx cy < <(at "$charge" 0 0)
[ $((hy - cy)) -lt $((first_row + row_height + row_height / 2)) ] || fail "the hint does not lie over the second line (top $((hy - cy)))"
xdotool mousemove $((hx + 20)) $((hy + hh / 2)) click 1
eventually hint_gone || fail "the hint stayed up after a click on the grid"
grab "$root/hint_clicked_through.png"
# The editor went with the click: a 9 typed now edits nothing.
type_text 9
key Return
sleep 0.5
while typed DIALOG >/dev/null; do answer; done
finish
[ "$(cd "$folder" && $readers cartitems.dbf qty | head -1)" = "1.0" ] || fail "the first line's Qty is $(cd "$folder" && $readers cartitems.dbf qty | head -1)"
echo "ok hint_grid"
}

case_hint_memo() {
start hint_memo 'menu "Service Calls" "Attending Appointment"'
onsite=$(sized 849 527) || fail "no on-site window"
click "$onsite" 590 350
# xdotool types a letter the keyboard map lacks by mapping it to a spare key
# for a moment; a program that reads the key before it has the new map sees
# no letter at all. A lost key enters nothing, and a refused letter is not
# entered either, so the letter is typed again until the hint shows.
hint=""
for _ in 1 2 3 4 5; do
  type_text "Ł"
  for _ in $(seq 30); do hint=$(typed TOOLTIP) && break; sleep 0.1; done
  [ -n "$hint" ] && break
done
[ -n "$hint" ] || fail "no hint for a letter the code page lacks"
grab "$root/hint_memo.png"
read -r ox oy ow oh < <(xwininfo -id "$onsite" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                                   /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
read -r hx hy hw hh < <(xwininfo -id "$hint" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                                                  /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
[ "$hx" -ge "$ox" ] && [ "$hy" -ge "$oy" ] && [ $((hx + hw)) -le $((ox + ow)) ] && [ $((hy + hh)) -le $((oy + oh)) ] ||
  fail "the hint ($hx $hy $hw $hh) is not inside its window ($ox $oy $ow $oh)"
finish
echo "ok hint_memo"
}

case_quantity_click() {
# ------------------------------------------------- a click into Quantity
start quantity_click 'menu "Invoice & Payments" "Create Invoice"
click chargecustomer service
dblclick listserv Browse_2 1'
charge=$(sized 754 420) || fail "no charge window"
click "$charge" 170 180
type_text 3
click "$charge" 90 274
answer
finish
[ "$(cd "$folder" && $readers cartitems.dbf qty)" = "3.0" ] || fail "Quantity clicked and typed 3 sold $(cd "$folder" && $readers cartitems.dbf qty)"
echo "ok quantity_click"
}

# date_booked NAME HOW TYPED: the date typed after a click or a Tab into
# the box is the one booked.
date_booked() {
  start "date_$1" "$booking_setup"
  book "$2" "$3"
  eventually gone || fail "the booking window stayed open"
  finish
  [ "$(booked)" = 02/29/2028 ] || fail "typed $3 after $2, booked '$(booked)'"
  echo "ok date_$1"
}
case_date_click() { date_booked click click 02292028; }
case_date_tab() { date_booked tab tab 02/29/2028; }

# date_refused NAME TYPED KEY TEXT BOOKED: TYPED is refused with the hint
# and nothing booked; then KEY and TEXT typed into the box book BOOKED.
date_refused() {
  start "date_$1" "$booking_setup"
  book click "$2"
  eventually typed TOOLTIP >/dev/null || fail "no hint for $2"
  sleep 1
  booking=$(sized 540 290) || fail "the booking window closed on $2"
  [ -z "$(booked)" ] || fail "$2 booked as '$(booked)'"
  click "$booking" 70 112
  key "$3"
  type_text "$4"
  click "$booking" 410 74
  eventually gone || fail "the booking window stayed open"
  finish
  [ "$(booked)" = "$5" ] || fail "booked '$(booked)' after $2 and $3 $4"
  echo "ok date_$1"
}
# Day first, as the label reads; then the date typed month first.
case_date_day_first() { date_refused day_first 31/04/2026 ctrl+a 04/30/2026 04/30/2026; }
# 29 February of a year that has none: the last digit refused, then
# another year typed in its place.
case_date_not_leap() { date_refused not_leap 02/29/2027 End 8 02/29/2028; }

# HANDS_CASES="a b": only those cases (all by default).
for c in pay_double save_double service_record slow_printer hint_grid hint_memo quantity_click date_click date_tab date_day_first date_not_leap; do
  [ -z "${HANDS_CASES:-}" ] || [[ " $HANDS_CASES " == *" $c "* ]] || continue
  "case_$c"
done
echo "PASS desktop_hands"
