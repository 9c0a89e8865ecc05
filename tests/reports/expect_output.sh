#!/usr/bin/env bash
# Checks, byte for byte, what a report or listing left in the working
# folder against expected texts in tests/reports/expected/ (kept as the
# printer receives them: CR LF line breaks, no end byte).
#
# usage: expect_output.sh file FILE EXPECTED       FILE holds EXPECTED, then the end byte 0x1A
#        expect_output.sh jobs DEVICE EXPECTED...  the print jobs of DEVICE (printer/DEVICE/),
#                                                  in the order printed, are exactly these
set -euo pipefail
expected_dir=$(cd "$(dirname "$0")" && pwd)/expected

same() {  # same ACTUAL EXPECTED-BYTES-FILE
  if ! cmp -s "$1" "$2"; then
    echo "$1 differs from $(basename "$2"):" >&2
    diff <(cat -A "$2") <(cat -A "$1") >&2 || true
    return 1
  fi
}

case $1 in
  file)
    same "$2" <(cat "$expected_dir/$3"; printf '\032')
    ;;
  jobs)
    device=$2
    shift 2
    # Job files are <yyyymmdd-hhmmss>-<n>.prn: by time, then by n.
    mapfile -t jobs < <(ls "printer/$device" 2>/dev/null | sort -t- -k1,1 -k2,2 -k3,3n)
    if [ "${#jobs[@]}" != "$#" ]; then
      echo "printer/$device holds ${#jobs[@]} jobs (${jobs[*]}), expected $#" >&2
      exit 1
    fi
    i=0
    for expected in "$@"; do
      same "printer/$device/${jobs[$i]}" "$expected_dir/$expected"
      i=$((i + 1))
    done
    ;;
  *)
    echo "usage: expect_output.sh file FILE EXPECTED | jobs DEVICE EXPECTED..." >&2
    exit 2
    ;;
esac
