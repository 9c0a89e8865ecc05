#!/usr/bin/env python3
"""Journals the program must not trust, met as the owner meets them: the
program started on a working folder holding one.

  foreign_journal.py --qor Q --qortool T --shim S --work DIR

A real pending journal is made by killing the program (the file-layer shim)
just after a customer's record was committed, before its table writes. Then:
- copied into another folder with the same tables, it is refused there: the
  program stops with exit 1, says why and what to do on standard error and
  in error.log, and no file of that folder changes; `qortool check` says the
  same, and `qortool dump` warns about the pending action in its own folder;
- kept aside, finished by its own folder, and put back after a later
  customer was added, it is refused: the later customer stays;
- journals written by hand with hostile names (absolute, "../", a rename
  out of the folder, a name the program never writes) are refused, and no
  file outside the folder is touched.
Journals are written here by an encoder of our own of the format table in
store/journal.h.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crash_harness as harness  # noqa: E402  (the program's actions and the shim's log)


def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def le(value, size):
    return value.to_bytes(size, "little")


def record(folder_id, files=(), renames=(), epoch=0, sequence=0):
    """One record: files as (name, size before, cut or None, size, [(offset, bytes)])."""
    body = le(folder_id, 8) + le(epoch, 8) + le(sequence, 8) + le(len(files) + len(renames), 4)
    for name, before, cut, size, extents in files:
        n = name.encode()
        body += b"F" + le(len(n), 2) + n + le(before, 8) + le(0xFFFFFFFFFFFFFFFF if cut is None else cut, 8)
        body += le(size, 8) + le(len(extents), 4)
        for offset, data in extents:
            body += le(offset, 8) + le(len(data), 4) + data
    for old, new in renames:
        o, n = old.encode(), new.encode()
        body += b"R" + le(len(o), 2) + o + le(len(n), 2) + n
    head = b"QORJNL02" + le(8 + 8 + len(body) + 8, 8) + body
    return head + le(fnv1a(head), 8)


class Failure(Exception):
    pass


def tree(root):
    """Every file under root and a digest of its bytes."""
    out = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return out


def start(args, folder):
    return subprocess.run([args.qor, "--script", os.path.join(args.work, "empty.qor"), folder],
                          env=harness.env_for(args, folder), capture_output=True, text=True, timeout=120)


def qortool(args, *words):
    return subprocess.run([args.qortool, *words], capture_output=True, text=True, timeout=60)


def customers(args, folder):
    out = qortool(args, "dump", os.path.join(folder, "customers.dbf")).stdout
    return [line.split(",")[1].strip() for line in out.splitlines()[1:]]


def expect_refused(args, folder, why, what):
    """The program refuses to start on folder: exit 1, the error and why on
    standard error and in error.log, nothing of the folder changed (but
    error.log), the journal kept; `qortool check` says the same."""
    before = tree(folder)
    r = start(args, folder)
    after = tree(folder)
    if r.returncode != 1:
        raise Failure(f"{what}: the program started (exit {r.returncode}): {r.stderr[-600:]}")
    for text in ("DBFNTX/1012", "Corruption detected: qor.journal", why, "Nothing of it was replayed",
                 "restore the folder from a backup"):
        if text not in r.stderr:
            raise Failure(f"{what}: standard error does not say {text!r}:\n{r.stderr}")
    with open(os.path.join(folder, "error.log"), encoding="cp1252") as f:
        if why not in f.read():
            raise Failure(f"{what}: error.log does not say why")
    before.pop("error.log", None)
    after.pop("error.log", None)
    if before != after:
        raise Failure(f"{what}: files changed: "
                      + ", ".join(sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))))
    c = qortool(args, "check", os.path.join(folder, "products.dbf"))
    if c.returncode != 1 or why not in c.stderr:
        raise Failure(f"{what}: qortool check does not refuse (exit {c.returncode}): {c.stdout}{c.stderr}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--qor", required=True)
    p.add_argument("--qortool", required=True)
    p.add_argument("--shim", required=True)
    p.add_argument("--work", required=True)
    args = p.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    args.work = os.path.realpath(args.work)
    base = harness.fresh_base(args)
    script = os.path.join(args.work, "add.qor")
    log = os.path.join(args.work, "add.log")

    # The change to kill before: the first table write after the action's
    # journal record was written and synced.
    with open(script, "w") as f:
        f.write("\n".join(harness.actions(1)["customer add"]) + "\n")
    shop = os.path.join(args.work, "shop")
    ops = harness.logged_run(args, base, shop, script, log, "the customer add")
    record_at = harness.record_writes(ops)[0]
    kill_at = next(i for i in range(record_at, len(ops))
                   if ops[i][0] in "WF" and ops[i][1] == "customers.dbf") + 1
    shutil.rmtree(shop)
    shutil.copytree(base, shop)
    r = subprocess.run([args.qor, "--script", script, shop], env=harness.env_for(args, shop, kill_at=kill_at),
                       capture_output=True, timeout=300)
    if r.returncode >= 0:
        raise Failure(f"the program was not killed (exit {r.returncode})")
    with open(os.path.join(shop, harness.JOURNAL), "rb") as f:
        pending = f.read()
    if "Crash 1" in customers(args, shop):
        raise Failure("the killed action is in the table already: no pending journal to work with")
    c = qortool(args, "check", os.path.join(shop, "customers.dbf"))
    if c.returncode != 1 or "holds an operator action on customers.dbf" not in c.stderr:
        raise Failure(f"qortool check of a table with a pending action: exit {c.returncode}: {c.stdout}{c.stderr}")
    d = qortool(args, "dump", os.path.join(shop, "customers.dbf"))
    if d.returncode != 0 or "warning: qor.journal holds an operator action on customers.dbf" not in d.stderr:
        raise Failure(f"qortool dump of a table with a pending action: exit {d.returncode}: {d.stderr}")

    # Another folder with the same tables.
    other = os.path.join(args.work, "other")
    shutil.copytree(base, other)
    shutil.copy(os.path.join(shop, harness.JOURNAL), other)
    expect_refused(args, other, "it was written in another working folder", "another folder's journal")

    # Its own folder finishes it; kept aside and put back later, refused.
    r = start(args, shop)
    if r.returncode != 0 or "Crash 1" not in customers(args, shop):
        raise Failure(f"its own folder did not finish the journal (exit {r.returncode}): {r.stderr[-600:]}")
    with open(script, "w") as f:
        f.write("\n".join(harness.actions(2)["customer add"]) + "\n")
    r = subprocess.run([args.qor, "--script", script, shop], env=harness.env_for(args, shop),
                       capture_output=True, timeout=300)
    if r.returncode != 0:
        raise Failure(f"the second customer add failed (exit {r.returncode})")
    with open(os.path.join(shop, harness.JOURNAL), "wb") as f:
        f.write(pending)
    expect_refused(args, shop, "a size none of the journal's actions leaves", "an older journal put back")
    names = customers(args, shop)
    if "Crash 1" not in names or "Crash 2" not in names:
        raise Failure(f"customers after the refusal: {names}")
    os.remove(os.path.join(shop, harness.JOURNAL))

    # Hand-written journals with hostile names.
    victim = os.path.join(args.work, "victim.dbf")
    with open(victim, "wb") as f:
        f.write(b"the owner's file, not a table of the shop\n")
    size = os.path.getsize(os.path.join(shop, "customers.dbf"))
    vsize = os.path.getsize(victim)
    ino = os.stat(shop).st_ino
    hostile = {
        "an absolute name": record(ino, [(victim, vsize, 0, 5, [(0, b"PWNED")])]),
        "a ../ name": record(ino, [("../victim.dbf", vsize, 0, 5, [(0, b"PWNED")])]),
        "a name the program never writes": record(ino, [("error.log", 0, 0, 5, [(0, b"PWNED")])]),
        "a rename out of the folder": record(ino, [("customers.dbf.new", size, None, size, [])],
                                             [("customers.dbf.new", "../moved.dbf")]),
    }
    shutil.copy(os.path.join(shop, "customers.dbf"), os.path.join(shop, "customers.dbf.new"))
    for what, journal in hostile.items():
        with open(os.path.join(shop, harness.JOURNAL), "wb") as f:
            f.write(journal + bytes(1 << 20))
        outside_before = {k: v for k, v in tree(args.work).items() if not k.startswith("shop/")}
        expect_refused(args, shop, "is not a" if "rename" not in what else "not a replacement", what)
        outside_after = {k: v for k, v in tree(args.work).items() if not k.startswith("shop/")}
        if outside_before != outside_after:
            raise Failure(f"{what}: files outside the folder changed")
    print(f"foreign journals: another folder's, an older one and {len(hostile)} hostile ones refused; "
          "nothing changed in or outside the folder")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED: " + str(e))
        sys.exit(1)
