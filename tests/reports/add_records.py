#!/usr/bin/env python3
"""Appends records to a table of a working folder through python3-dbf, an
independent dBASE writer, so the operator scripts can start with a filled
sales ledger, appointment book or service-record table.

usage: add_records.py [--replace] TABLE RECORD...

With --replace the table is emptied first (a new working folder's company
table holds one blank profile record, which a script's profile replaces).

A RECORD holds the values of the table's fields in field order, separated
by "|"; fields left out stay blank. A date field takes YYYY-MM-DD (empty
for the empty date), a numeric field the number as written, a logical field
T or F; "\\n" in a value becomes CR LF (the line break a memo stores), and a
RECORD beginning with "*" is marked deleted.
"""
import datetime
import sys

import dbf


def value(field_type, text):
    text = text.replace("\\n", "\r\n")
    if field_type == "D":
        return datetime.date.fromisoformat(text) if text else None
    if field_type == "N":
        return float(text) if text else None
    if field_type == "L":
        return text == "T"
    return text


def main():
    args = sys.argv[1:]
    replace = args[0] == "--replace"
    if replace:
        args = args[1:]
    table = dbf.Table(args[0])
    table.open(dbf.READ_WRITE)
    if replace:
        table.zap()
    types = [chr(table.field_info(name).field_type) for name in table.field_names]
    for record in args[1:]:
        deleted = record.startswith("*")
        parts = (record[1:] if deleted else record).split("|")
        if len(parts) > len(types):
            sys.exit("more values than fields: " + record)
        table.append(tuple(value(t, p) for t, p in zip(types, parts)))
        if deleted:
            dbf.delete(table[-1])
    table.close()


if __name__ == "__main__":
    main()
