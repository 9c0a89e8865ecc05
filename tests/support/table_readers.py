#!/usr/bin/env python3
"""Reads a table with two independent dBASE readers, python3-dbf and dbfread,
and prints what both see: one line per live record, the named fields'
values (trailing blanks dropped) joined by "|". Exits 1 with both readings
on standard error when the readers disagree, so a check built on it holds
only for a file every tool reads the same way.

usage: table_readers.py TABLE FIELD...
"""
import sys

import dbf
import dbfread


def text(value):
    if value is None:
        return ""
    if isinstance(value, str):
        return value.rstrip()
    return str(value)


def by_python_dbf(path, fields):
    table = dbf.Table(path, codepage="cp1252")
    table.open(dbf.READ_ONLY)
    try:
        return ["|".join(text(record[f]) for f in fields) for record in table if not dbf.is_deleted(record)]
    finally:
        table.close()


def by_dbfread(path, fields):
    table = dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict")
    return ["|".join(text(record[f.upper()]) for f in fields) for record in table]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, fields = sys.argv[1], [f.lower() for f in sys.argv[2:]]
    one = by_python_dbf(path, fields)
    two = by_dbfread(path, fields)
    if one != two:
        print("python3-dbf and dbfread disagree on " + path, file=sys.stderr)
        print("python3-dbf: " + repr(one), file=sys.stderr)
        print("dbfread:     " + repr(two), file=sys.stderr)
        sys.exit(1)
    # One write, so a reader that stops early (grep -q) cannot break it.
    sys.stdout.write("".join(line + "\n" for line in one))


if __name__ == "__main__":
    main()
