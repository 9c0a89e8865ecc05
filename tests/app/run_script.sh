#!/usr/bin/env bash
# Plays one operator script on a fresh working folder and checks what the
# operator would find: the exit code and the files.
#
# usage: run_script.sh QOR QORTOOL SCRIPT ROOT
#
# Directives, on comment lines of the script that begin with "#!":
#   #! init ARGS...     options for `qortool init` (e.g. --sample); default none
#   #! before COMMAND   run in the folder before the program starts
#   #! other-copy       another copy of the program holds the folder meanwhile
#   #! folder PATH      start the program on PATH (relative to the fresh
#                       folder) instead of the fresh folder itself
#   #! timings FILE     start the program with --timings FILE (in the folder)
#   #! exit N           the exit code expected (default 0)
#   #! unchanged        no file in the folder is created, changed or removed
#   #! after COMMAND    run in the folder afterwards; must succeed
# COMMANDs see $QOR, $QORTOOL, $FOLDER, $SCRIPT_DIR (the script's folder) and
# $TABLE_READERS TABLE FIELD... (tests/support/table_readers.py).
set -euo pipefail
qor=$1 qortool=$2 script=$3 root=$4
name=$(basename "$script" .qor)
export QOR="$qor" QORTOOL="$qortool" FOLDER="$root/$name" SCRIPT_DIR="$(cd "$(dirname "$script")" && pwd)"
# The table as python3-dbf and dbfread both read it (fails when they differ).
export TABLE_READERS="/usr/bin/python3 $(cd "$(dirname "$0")/../support" && pwd)/table_readers.py"
directive() { sed -n "s/^#! *$1\( \+\|$\)//p" "$script"; }

# Makes the folder, starts the program on the script and sets $before and
# $code.
play() {
  rm -rf "$FOLDER"
  mkdir -p "$FOLDER"
  # shellcheck disable=SC2046
  "$qortool" init "$FOLDER" $(directive init) >/dev/null
  cd "$FOLDER"
  while IFS= read -r command; do
    [ -z "$command" ] || eval "$command"
  done < <(directive before)

  if grep -q '^#! *other-copy' "$script"; then
    printf 'wait 300000\n' > "$root/$name.hold.qor"
    "$qor" --script "$root/$name.hold.qor" "$FOLDER" &
    holder=$!
    # Under the sanitizers on a busy machine the other copy can take many
    # seconds to start: wait for its lock as long as it is running (2 min).
    # The lock is looked for in /proc/locks, not by taking it: a probe that
    # held it for a moment could make the other copy find the folder in use.
    inode=$(stat -c %i "$FOLDER")
    holds_folder() { grep -Eq "FLOCK +ADVISORY +WRITE +$holder +[0-9a-f]+:[0-9a-f]+:$inode " /proc/locks; }
    for _ in $(seq 1200); do
      holds_folder && break
      kill -0 "$holder" 2>/dev/null || break
      sleep 0.1
    done
    if ! holds_folder; then echo "the other copy did not take the folder" >&2; exit 1; fi
  fi

  before=$(snapshot)

  set +e
  started_on=$(directive folder | head -1)
  timings=$(directive timings | head -1)
  "$qor" --script "$script" ${timings:+--timings "$FOLDER/$timings"} "${started_on:-$FOLDER}" 2>"$root/$name.stderr"
  code=$?
  cat "$root/$name.stderr" >&2
  set -e
  stop_holder
  holder=""
}

holder=""
stop_holder() { if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; fi; }
trap stop_holder EXIT
snapshot() { find . -type f -exec stat -c '%n %s %Y' {} + | sort; find . -type f -exec md5sum {} + | sort; }
play
expected=$(directive exit | head -1)
expected=${expected:-0}
if [ "$code" != "$expected" ]; then
  echo "FAIL $name: exit code $code, expected $expected" >&2
  exit 1
fi
if grep -q '^#! *unchanged' "$script"; then
  after=$(snapshot)
  if [ "$before" != "$after" ]; then
    echo "FAIL $name: the working folder changed:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
  fi
fi
while IFS= read -r command; do
  [ -z "$command" ] && continue
  if ! eval "$command"; then
    echo "FAIL $name: afterwards, this did not hold: $command" >&2
    exit 1
  fi
done < <(directive after)
echo "PASS $name"
