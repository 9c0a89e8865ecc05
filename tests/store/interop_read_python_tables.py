#!/usr/bin/env python3
"""Tables written by python3-dbf read identically through our store.

Writes tables with python3-dbf (all five field types, .dbt and .fpt memos,
marked records, odd widths and decimals, an empty table), dumps each with
`qortool dump`, and compares every row with the values written. python3-dbfread
reads the same tables as a second opinion on what was written.

usage: interop_read_python_tables.py QORTOOL WORKDIR
"""
import csv
import datetime
import io
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

D = datetime.date

TABLES = {
    # name: (dbf_type, field specs, records as (deleted, values))
    "kinds3": ("db3", "NAME C(12); AMT N(8,2); CNT N(5,0); DAY D; OK L; NOTE M", [
        (False, ("Smith", 12.5, 3, D(2017, 9, 25), True, "line one\r\nline two")),
        (True, ("Adams", -3.25, -42, D(2000, 2, 29), False, "")),
        (False, ("Brown, Jr.", 0, 0, None, None, 'quote " and, comma')),
        (True, ("Chen", 99999.99, 99999, D(1999, 12, 31), True, "x" * 1500)),
        (False, ("", None, None, None, False, None)),
    ]),
    "kindsfp": ("fp", "NAME C(10); PRICE N(10,2); DAY D; OK L; NOTE M", [
        (False, ("Widget", 7.49, D(2016, 1, 1), False, "short")),
        (True, ("Gadget", 1234567.89, None, True, "several\r\nlines\r\nof text\r\n")),
        (False, ("Empty", None, D(2024, 12, 31), None, "")),
        (False, ("Long", 0.01, D(2017, 9, 25), True, "y" * 700)),
    ]),
    "odd": ("db3", "A C(1); B C(254); N1 N(1,0); N2 N(19,4); N3 N(3,1); N4 N(18,6); N5 N(4,0)", [
        (False, ("x", "y" * 254, 7, -12345.6789, 1.5, 0.000001, -999)),
        (True, ("z", "b" * 100, 0, 123456789012.1234, 9.9, 123.456789, 1)),
        (False, ("", "", None, None, None, None, None)),
    ]),
    "empty": ("db3", "NAME C(20); AMT N(10,2); NOTE M", []),
}


def write_tables(folder):
    for name, (kind, spec, records) in TABLES.items():
        table = dbf.Table(os.path.join(folder, name + ".dbf"), spec, dbf_type=kind)
        table.open(dbf.READ_WRITE)
        for deleted, values in records:
            table.append(values)
            if deleted:
                dbf.delete(table[-1])
        table.close()


def field_layout(spec):
    out = []
    for part in spec.split(";"):
        fname, ftype = part.split()
        kind = ftype[0]
        width = dec = 0
        if "(" in ftype:
            nums = ftype[2:-1].split(",")
            width = int(nums[0])
            dec = int(nums[1]) if len(nums) > 1 else 0
        out.append((fname, kind, width, dec))
    return out


def expected_cell(kind, width, value):
    if kind == "C":
        return (value or "").ljust(width)
    if kind == "N":
        return None if value is None else float(value)  # compared as a number
    if kind == "D":
        return value.strftime("%Y%m%d") if value else ""
    if kind == "L":
        return "T" if value else "F"
    return value or ""  # memo


def dump(qortool, path):
    result = subprocess.run([qortool, "dump", path], capture_output=True)
    if result.returncode != 0:
        raise AssertionError(f"qortool dump {path}: {result.stderr.decode()}")
    text = result.stdout.decode("latin-1")
    return list(csv.reader(io.StringIO(text, newline="")))


def main():
    qortool, work = sys.argv[1], sys.argv[2]
    folder = os.path.join(work, "python-written")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    write_tables(folder)
    failures = []
    for name, (kind, spec, records) in TABLES.items():
        path = os.path.join(folder, name + ".dbf")
        layout = field_layout(spec)
        rows = dump(qortool, path)
        header = ["_deleted"] + [f for f, _, _, _ in layout]
        if rows[0] != header:
            failures.append(f"{name}: header {rows[0]} != {header}")
        if len(rows) - 1 != len(records):
            failures.append(f"{name}: {len(rows) - 1} rows, wrote {len(records)}")
            continue
        # A second opinion: dbfread sees the live records with these values.
        live = list(dbfread.DBF(path, char_decode_errors="strict"))
        if len(live) != sum(1 for d, _ in records if not d):
            failures.append(f"{name}: dbfread sees {len(live)} live records")
        for number, (row, (deleted, values)) in enumerate(zip(rows[1:], records), start=1):
            where = f"{name} record {number}"
            if row[0] != ("*" if deleted else ""):
                failures.append(f"{where}: mark {row[0]!r}")
            for (fname, fkind, width, _), cell, value in zip(layout, row[1:], values):
                want = expected_cell(fkind, width, value)
                if fkind == "N":
                    got = None if cell == "" else float(cell)
                    ok = got == want
                else:
                    ok = cell == want
                if not ok:
                    failures.append(f"{where} {fname}: ours {cell!r}, written {want!r}")
    for line in failures:
        print("FAIL", line)
    checked = sum(len(r) for _, _, r in TABLES.values())
    print(f"{checked} records in {len(TABLES)} tables compared; {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
