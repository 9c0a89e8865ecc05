#!/usr/bin/env python3
"""Appends records to a table of a working folder through python3-dbf, an
independent dBASE writer, so the operator scripts can start with a filled
sales ledger, appointment book or service-record table.

usage: add_records.py TABLE RECORD...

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
    table = dbf.Table(sys.argv[1])
    table.open(dbf.READ_WRITE)
    types = [chr(table.field_info(name).field_type) for name in table.field_names]
    for record in sys.argv[2:]:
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
