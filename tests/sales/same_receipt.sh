#!/usr/bin/env bash
# Compares a receipt (file copy or printer job) byte for byte with the
# expected one, whose "@TIME@" stands for the checkout's time text.
#
# usage: same_receipt.sh EXPECTED ACTUAL TIME
set -euo pipefail
expected=$1 actual=$2 time=$3
if ! sed "s/@TIME@/$time/" "$expected" | cmp - "$actual"; then
  echo "receipt $actual differs from $expected (time $time):" >&2
  diff <(sed "s/@TIME@/$time/" "$expected" | od -c) <(od -c "$actual") | head -20 >&2
  exit 1
fi
