#!/usr/bin/env python3
"""Tables our store writes read identically in python3-dbf and python3-dbfread.

Runs store_interop_writer (appends, edits, marks, packs, zaps, memo texts of
several lines; tables without memo, with .dbt and with .fpt), then reads each
table with both libraries and compares with the contents the writer's steps
must leave.

usage: interop_read_store_tables.py STORE_INTEROP_WRITER WORKDIR
"""
import datetime
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

D = datetime.date
NOTES = [
    (False, ("two", "replaced\r\nby a longer text of two lines" + "." * 600)),
    (False, ("three", "three\r\nlines\r\nhere")),
    (False, ("four", "")),
]
EXPECTED = {
    # table: (field names, [(deleted, values)])
    "ledger": (["NAME", "PRICE", "QTY", "DAY", "PAID"], [
        (True, ("Smith", 12.5, 1, D(2017, 9, 1), True)),
        (False, ('Adams, Mary "Ltd"', 8.13, 2.5, D(2017, 9, 2), False)),
        (False, ("Chen", 99.99, 0.5, D(2017, 9, 4), False)),
        (False, ("Evans", 0.01, 100, D(2017, 9, 6), False)),
        (False, ("Fraser", -4.5, None, None, None)),
    ]),
    "notes": (["NAME", "NOTE"], NOTES),
    "foxnotes": (["NAME", "NOTE"], NOTES),
    "zapped": (["NAME", "NOTE"], [(False, ("after", "after zap\r\nline 2"))]),
    "empty": (["NAME", "AMT"], []),
}


def blank_as_none(v):
    if isinstance(v, str):
        v = v.rstrip()
    return None if v in ("", None) else v


def same(got, want):
    got, want = blank_as_none(got), blank_as_none(want)
    if isinstance(want, float) or isinstance(got, float):
        return got is not None and want is not None and abs(float(got) - float(want)) < 1e-9
    if want is False and got is None:  # a blank logical reads as false in the store
        return True
    return got == want


def read_with_dbf(path):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        names = [n.upper() for n in table.field_names]
        rows = [(dbf.is_deleted(r), tuple(r)) for r in table]
    finally:
        table.close()
    return names, rows


def read_with_dbfread(path):
    live = dbfread.DBF(path)
    names = [n.upper() for n in live.field_names]
    rows = [(False, tuple(r.values())) for r in live]
    rows += [(True, tuple(r.values())) for r in dbfread.DBF(path).deleted]
    return names, rows


def compare(reader, table, names, rows, failures):
    want_names, want_rows = EXPECTED[table]
    if names != want_names:
        failures.append(f"{reader} {table}: fields {names}")
    if reader == "dbfread":  # live records first, then the marked ones
        want_rows = [r for r in want_rows if not r[0]] + [r for r in want_rows if r[0]]
    if len(rows) != len(want_rows):
        failures.append(f"{reader} {table}: {len(rows)} records, expected {len(want_rows)}")
        return
    for number, ((deleted, values), (want_deleted, want_values)) in enumerate(zip(rows, want_rows), 1):
        if deleted != want_deleted:
            failures.append(f"{reader} {table} record {number}: deleted {deleted}")
        for name, got, want in zip(names, values, want_values):
            if not same(got, want):
                failures.append(f"{reader} {table} record {number} {name}: {got!r} != {want!r}")


def main():
    writer, work = sys.argv[1], sys.argv[2]
    folder = os.path.join(work, "store-written")
    shutil.rmtree(folder, ignore_errors=True)
    result = subprocess.run([writer, folder], capture_output=True)
    if result.returncode != 0:
        print("FAIL writer:", result.stderr.decode())
        return 1
    failures = []
    for table in EXPECTED:
        path = os.path.join(folder, table + ".dbf")
        for reader, read in (("dbf", read_with_dbf), ("dbfread", read_with_dbfread)):
            try:
                names, rows = read(path)
            except Exception as e:  # a reader that cannot read our file is a difference too
                failures.append(f"{reader} {table}: {type(e).__name__}: {e}")
                continue
            compare(reader, table, names, rows, failures)
    for line in failures:
        print("FAIL", line)
    print(f"{len(EXPECTED)} tables read with python3-dbf and python3-dbfread; {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
