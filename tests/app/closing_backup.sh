#!/usr/bin/env bash
# The backup at closing time, as a shop meets it: qor.ini names the backup
# folder (a stick) and how many backups to keep, and "shut down software"
# makes the backup there, after the tables are closed and the folder
# released, saying nothing when it works.
#  1. The stick not plugged in: the program says so on closing, with what to
#     do, and exits 1; the shop's tables are as they were and sound.
#  2. Three nights with keep = 2, a customer added on the third: two
#     archives left, the newest verified and holding that customer, nothing
#     said, exit 0 each night.
#
# usage: closing_backup.sh QOR QORTOOL WORK
set -euo pipefail
qor=$1 qortool=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
tables="appointments customers products services cartitems savecart company servicerec"
shop=$work/shop
"$qortool" init "$shop" --sample >/dev/null
: >"$work/nothing.qor"  # plays no line: the program starts, then shuts down as "shut down software" does

# 1. No stick.
printf '; the shop'"'"'s settings\n[backup]\nfolder = %s\nkeep = 2\n' "$work/stick" >"$shop/qor.ini"
for table in $tables; do md5sum "$shop/$table.dbf"; done >"$work/before.md5"
set +e
"$qor" --script "$work/nothing.qor" "$shop" 2>"$work/night0.err"
code=$?
set -e
cat "$work/night0.err"
[ "$code" = 1 ] || fail "exit code $code with the stick missing, expected 1"
grep -qF "The backup at closing time into $work/stick failed. The shop's data is safe in $shop" "$work/night0.err" ||
  fail "no word of the failed backup"
grep -qF "qortool backup $shop $work/stick --keep 2" "$work/night0.err" || fail "no command to make it by hand"
md5sum --quiet -c "$work/before.md5" || fail "the tables changed"
for table in $tables; do "$qortool" check "$shop/$table" >/dev/null || fail "$table after the failed backup"; done
[ -z "$(ls "$work" | grep -v -e '^shop$' -e '\.qor$' -e '\.err$' -e '\.md5$')" ] || fail "files left: $(ls "$work")"

# 2. Three nights.
mkdir "$work/stick"
cat >"$work/add_customer.qor" <<'SCRIPT'
menu "Files" "Customers"
type customers custname "Third Night, Customer"
click customers Addcust
expect-message "New Customer Added!!"
ok
click customers Done
SCRIPT
for night in 1 2 3; do
  script=$work/nothing.qor
  [ "$night" = 3 ] && script=$work/add_customer.qor
  code=0
  "$qor" --script "$script" "$shop" >"$work/night$night.out" 2>"$work/night$night.err" || code=$?
  [ "$code" = 0 ] || { cat "$work/night$night.err"; fail "night $night: exit code $code"; }
  [ ! -s "$work/night$night.err" ] && [ ! -s "$work/night$night.out" ] ||
    fail "night $night said: $(cat "$work/night$night.out" "$work/night$night.err")"
  sleep 1.1  # each night's archive is named by its own second
done
mapfile -t archives < <(ls -t "$work/stick")
echo "archives after three nights: ${archives[*]}"
[ "${#archives[@]}" = 2 ] || fail "${#archives[@]} archives kept, expected 2"
"$qortool" verify "$work/stick/${archives[0]}" >/dev/null || fail "the newest archive does not verify"
"$qortool" restore "$work/stick/${archives[0]}" "$work/restored" >/dev/null || fail "restore of the newest archive"
"$qortool" dump "$work/restored/customers" | grep -q 'Third Night, Customer' || fail "the third night's customer is not in its backup"
echo "closing backup test passed"
