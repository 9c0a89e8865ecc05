#!/usr/bin/env python3
"""An append killed before its count: every tool reads the same records
once the store has opened the table.

The store appends a record and the end mark first, the record count after.
A kill between the two leaves a record that the store and python3-dbf do not
count and dbfread (which reads to the end mark) does. The test makes that
file with python3-dbf and the bytes the store writes, shows the readers
disagreeing, has `qortool check` report it without changing a byte, then
opens the table through the store (which sets the record aside in a table
of its own, then cuts it off) and finds python3-dbf, dbfread and `qortool
dump` agreeing, on the table and on the record set aside.

usage: interop_uncounted_record.py QORTOOL STORE_INTEROP_WRITER WORKDIR
"""
import csv
import hashlib
import io
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

NAMES = ["Adams", "Brown", "Chen"]


def by_python_dbf(path):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        return [record.name.rstrip() for record in table]
    finally:
        table.close()


def by_dbfread(path):
    return [record["NAME"].rstrip() for record in dbfread.DBF(path)]


def by_qortool(qortool, path):
    out = subprocess.run([qortool, "dump", path], check=True, capture_output=True, text=True).stdout
    return [row[1].rstrip() for row in list(csv.reader(io.StringIO(out)))[1:]]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def expect(what, got, wanted):
    if got != wanted:
        sys.exit("%s: %r, expected %r" % (what, got, wanted))


def main():
    qortool, writer, work = sys.argv[1:4]
    folder = os.path.join(work, "uncounted")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    path = os.path.join(folder, "ledger.dbf")
    table = dbf.Table(path, "NAME C(10); AMT N(8,2)", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    for name in NAMES:
        table.append((name, 1.5))
    table.close()

    # The kill: a fourth record and the end mark, the count still 3.
    with open(path, "r+b") as f:
        data = f.read()
        header_length = int.from_bytes(data[8:10], "little")
        end = header_length + 3 * 19
        f.seek(end)
        f.write(b" Dubois        2.25\x1a")
        f.truncate()
    expect("python3-dbf before", by_python_dbf(path), NAMES)
    expect("dbfread before", by_dbfread(path), NAMES + ["Dubois"])

    before = digest(path)
    check = subprocess.run([qortool, "check", path], capture_output=True, text=True)
    expect("qortool check exit code", check.returncode, 0)
    if "1 uncounted record" not in check.stdout or "sets them aside in ledger.dbf.past-count-" not in check.stdout:
        sys.exit("qortool check did not report the uncounted record:\n" + check.stdout + check.stderr)
    expect("qortool dump before", by_qortool(qortool, path), NAMES)
    expect("the file after reading only", digest(path), before)

    subprocess.run([writer, "--open", path], check=True)
    for reader, read in (("python3-dbf", by_python_dbf), ("dbfread", by_dbfread)):
        expect(reader + " after the store's opening", read(path), NAMES)
    expect("qortool dump after", by_qortool(qortool, path), NAMES)
    expect("file size after", os.path.getsize(path), end + 1)
    check = subprocess.run([qortool, "check", path], capture_output=True, text=True)
    expect("qortool check after", check.stdout, "ledger.dbf: sound, 3 records\n")

    # Nothing lost: the record is in a table beside it that every tool opens,
    # and error.log says where.
    aside = [n for n in os.listdir(folder) if n.startswith("ledger.dbf.past-count-") and n.endswith(".dbf")]
    expect("tables set aside", len(aside), 1)
    aside_path = os.path.join(folder, aside[0])
    for reader, read in (("python3-dbf", by_python_dbf), ("dbfread", by_dbfread), ("qortool dump",
                         lambda p: by_qortool(qortool, p))):
        expect(reader + " of the table set aside", read(aside_path), ["Dubois"])
    with open(os.path.join(folder, "error.log"), encoding="cp1252") as f:
        log = f.read()
    if aside[0] not in log:
        sys.exit("error.log does not name the table set aside:\n" + log)


main()
