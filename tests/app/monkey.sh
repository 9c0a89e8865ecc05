#!/usr/bin/env bash
# The monkey test: seeded random operator input (app/monkey.h) over every
# window of the program, run after run on a fresh sample working folder,
# until the time is up. After each run: the program ended as it should
# (exit 0, no error.log), the sanitizers (in their build) reported nothing,
# the monkey's own judgements held (a booking stores the date its field
# showed; the cash count's total is the sum of its counts), every table is
# sound, as qortool checks it and as python3-dbf and dbfread both read it,
# and every sale printed is in the sales ledger once (the ledger against
# the receipt files, ledger_against_receipts.py). The receipt printer is a
# slow command, so the monkey also clicks and types while the program waits
# for it. A failing run prints its seed, so it replays. At the end: how
# often each window was reached, and the share of the wall time the program
# was up (the rest is making folders and checking files).
#
# usage: monkey.sh QOR QORTOOL ROOT SECONDS SEED [display]
#   SECONDS  run for this long (at least one run); SEED  the first run's
#   seed, each further run takes the next; "display" plays on Xvfb with
#   openbox (exit 77 when they are missing), so the window manager is in
#   the loop; otherwise offscreen.
set -euo pipefail
qor=$1 qortool=$2 root=$3 seconds=$4 seed=$5 where=${6:-offscreen}
actions=${MONKEY_ACTIONS:-300}
readers="$(cd "$(dirname "$0")/../support" && pwd)/table_readers.py"
ledger_check="$(cd "$(dirname "$0")" && pwd)/ledger_against_receipts.py"
mkdir -p "$root"

source "$(dirname "$0")/desktop.sh"
if [ "$where" = display ]; then
  desktop_start monkey 110 "$root"
  display=--display
else
  export QT_QPA_PLATFORM=offscreen
  display=
fi
export QOR_CLOCK="${QOR_CLOCK:-2017-09-25 14:05:00}"
# A receipt printer that takes its time: the monkey's hands go on meanwhile.
export QOR_LPT2="${QOR_LPT2:-|sleep 0.4; cat >/dev/null}"

end=$((SECONDS + seconds))
runs=0 total=0 up_ms=0 started=$(date +%s%3N)
reached_file="$root/reached.txt"
: >"$reached_file"
while [ "$runs" -eq 0 ] || [ $SECONDS -lt "$end" ]; do
  s=$((seed + runs))
  folder="$root/run"
  rm -rf "$folder"
  "$qortool" init "$folder" --sample >/dev/null
  printf 'monkey %d %d\n' "$s" "$actions" >"$root/monkey.qor"
  set +e
  run_start=$(date +%s%3N)
  # shellcheck disable=SC2086
  timeout 600 "$qor" --script "$root/monkey.qor" $display "$folder" 2>"$root/stderr"
  code=$?
  up_ms=$((up_ms + $(date +%s%3N) - run_start))
  set -e
  fail() { echo "FAIL monkey seed $s ($where): $*" >&2; cat "$root/stderr" >&2; exit 1; }
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ ! -e "$folder/error.log" ] || { cat "$folder/error.log" >&2; fail "error.log written"; }
  ! grep -qE 'Sanitizer|runtime error:' "$root/stderr" || fail "sanitizer report"
  ! grep -q 'monkey: JUDGE' "$root/stderr" || fail "$(grep 'monkey: JUDGE' "$root/stderr" | head -3)"
  done_now=$(sed -n 's/^monkey: \([0-9]*\) actions$/\1/p' "$root/stderr" | tail -1)
  [ -n "$done_now" ] || fail "the monkey did not finish"
  for table in "$folder"/*.dbf; do
    "$qortool" check "$table" >/dev/null || fail "qortool check $(basename "$table")"
    fields=$(/usr/bin/python3 -c "import dbfread, sys; print(' '.join(dbfread.DBF(sys.argv[1], encoding='cp1252').field_names))" "$table")
    # shellcheck disable=SC2086
    /usr/bin/python3 "$readers" "$table" $fields >/dev/null || fail "the readers differ on $(basename "$table")"
  done
  /usr/bin/python3 "$ledger_check" "$folder" >"$root/ledger.txt" 2>&1 || fail "$(cat "$root/ledger.txt")"
  sed -n 's/^monkey: reached \([^;]*\);.*/\1/p' "$root/stderr" | tr ' ' '\n' | grep = >>"$reached_file" || true
  sed -n 's/^monkey: reached .*; presses during print \([0-9]*\); bookings judged \([0-9]*\); cash totals judged \([0-9]*\)$/print=\1\nbookings=\2\ncash=\3/p' \
    "$root/stderr" >>"$reached_file"
  sales=$(sed -n 's/^receipts \([0-9]*\),.*/\1/p' "$root/ledger.txt")
  echo "receipts=${sales:-0}" >>"$reached_file"
  runs=$((runs + 1))
  total=$((total + done_now))
done
wall_ms=$(($(date +%s%3N) - started))
echo "monkey ($where) windows reached (and presses during print, bookings and cash totals judged, receipts checked against the ledger): $(awk -F= '{n[$1] += $2} END {for (w in n) printf "%s %d, ", w, n[w]}' "$reached_file" | sed 's/, $//')"
echo "PASS monkey ($where): $runs runs, $total actions, seeds $seed..$((seed + runs - 1)), $((SECONDS)) s, program up $((up_ms * 100 / (wall_ms > 0 ? wall_ms : 1)))% of the run, 0 crashes, 0 sanitizer reports, 0 judgements failed, every table sound, every sale in the ledger once"
