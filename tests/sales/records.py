"""Prints a table's records as two independent dBASE readers see them, so a
script can check what the program wrote: python3-dbf and dbfread must agree,
then one line per record is printed, fields joined by "|", text trimmed,
numbers with two decimals, dates as yyyy-mm-dd.

usage: records.py TABLE.dbf
"""
import datetime
import sys

import dbf
import dbfread

path = sys.argv[1]


def text(v):
    if v is None:
        return ""
    if isinstance(v, str):
        return v.strip()
    if isinstance(v, datetime.date):
        return v.isoformat()
    if isinstance(v, (int, float)):
        return f"{v:.2f}"
    return str(v)


table = dbf.Table(path)
table.open(dbf.READ_ONLY)
first = ["|".join(text(r[f]) for f in table.field_names) for r in table]
table.close()
second = ["|".join(text(v) for v in r.values()) for r in dbfread.DBF(path, encoding="cp1252")]
if first != second:
    print("python3-dbf and dbfread disagree:", first, second, sep="\n", file=sys.stderr)
    sys.exit(1)
print("\n".join(first))
