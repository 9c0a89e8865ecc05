#!/usr/bin/env python3
"""The crash tests of the program: every operator action all or nothing,
through a kill or a power cut.

  crash_harness.py kill  --qor Q --qortool T --shim S --work DIR [--kills N] [--seed S]
  crash_harness.py power --qor Q --qortool T --shim S --work DIR [--points N] [--seed S]
  crash_harness.py checkout --qor Q --qortool T --shim S --work DIR

checkout: one sale of two cart lines, killed just before each change it makes
to its files in turn; after each, the sale must be wholly recorded (two
ledger lines, the appointment entry, the cart empty) or not at all (the
cart as it was, ledger and appointments unchanged).

kill: plays random operator scripts made of the program's writing actions
(record forms, booking, grid edits, cancellation, service records, add to
cart, cart edits, "Save", checkout) and kills the program (SIGKILL) at a
random moment: half the time just before a random change it makes to its
files (tests/support/file_ops_shim.c), half the time after a random delay.

power: plays one such script with every change recorded, and builds the disk
states a power cut could leave at many moments: everything synced kept, and
of the changes not yet synced none, each prefix and random subsets.

After each kill, and for each disk state, the program is started again on
the folder (finishing what a crash left) and the folder checked: every table
sound (qortool check) and read the same by python3-dbf and dbfread, no
journal left, and the tables' records (memo texts included) exactly as
some committed moment left them: the last action the operator was told of
complete, the action under way wholly in or wholly absent, so no change lost
and no sale counted twice. Prints the figures; exits 1 at the first failure,
keeping its folder.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import time

import dbfread

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import table_readers  # noqa: E402  (the two readers' shared reading)

CLOCK = "2017-09-25 14:05:00"
JOURNAL = "qor.journal"
MAGIC = b"QORJNL02"  # a journal record's (store/journal.h)

# --- the operator's writing actions, each from the idle main window back to it


def actions(n):
    """Each writing action as script lines; n makes its texts unique."""
    return {
        "customer add": [
            'menu "Files" "Customers"',
            f'type customers custname "Crash {n}"',
            f'type customers custcity "City {n}"',
            "click customers Addcust",
            'expect-message "New Customer Added!!"',
            "ok",
            "close customers",
        ],
        "customer update": [
            'menu "Files" "Customers"',
            "click customers Image_2",
            f'type customers custcity "Moved {n}"',
            "click customers custchange",
            'expect-message "Customer Info Updated!!!"',
            "ok",
            "close customers",
        ],
        "customer remove": [
            'menu "Files" "Customers"',
            "click customers Image_2",
            "click customers delcust",
            'expect-message "Current Customer Record Removed!"',
            "ok",
            "close customers",
        ],
        "product add": [
            'menu "Files" "Products"',
            f'type products cat "P{n}"',
            f'type products itmname "Part {n}"',
            'type products price2 "12.5"',
            'type products instock "3"',
            "click products add",
            "expect-open taskdone",
            "close taskdone",
            "close products",
        ],
        "booking": [
            'menu "Service Calls" "Create Appointment"',
            f'type Makeappointment Time "{n % 12 + 1}pm"',
            f'type Makeappointment custname "Booked {n}"',
            "click Makeappointment enter",
            "expect-closed Makeappointment",
        ],
        "grid edit": [
            'menu "Service Calls" "Browse Appointment"',
            f'edit currentappts Browse_1 1 Time "{n % 12 + 1}am"',
            "click currentappts Button_1",
            "expect-closed currentappts",
        ],
        "cancellation": [
            'menu "Service Calls" "Cancel Appointment"',
            "click appointmentchange Image_2",
            "click appointmentchange Change",
            "expect-open taskdone",
            "close taskdone",
            "expect-closed appointmentchange",
        ],
        "service record": [
            'menu "Service Calls" "Attending Appointment"',
            f'type attendingcustomer custname "Serviced {n}"',
            'type attendingcustomer custph2 "555-0000"',
            f'type attendingcustomer Product_used "Part {n}"',
            f'type attendingcustomer Servmemo "Visit {n}\\nAll fixed."',
            "click attendingcustomer Button_3",
            "close attendingcustomer",
        ],
        "cart and checkout": [
            'menu "Invoice & Payments" "Create Invoice"',
            "click chargecustomer Button_1",
            "dblclick listcust Browse_3 1",
            "click chargecustomer service",
            f"dblclick listserv Browse_2 {n % 3 + 1}",
            "click chargecustomer add2cart",
            'expect-message "Item Processed!!"',
            "ok",
            "click chargecustomer products",
            f"dblclick listprod Browse_1 {n % 3 + 1}",
            f'type chargecustomer Quantity "{n % 4 + 1}"',
            "click chargecustomer add2cart",
            'expect-message "Item Processed!!"',
            "ok",
            "click chargecustomer Pay",
            "expect-open chargecustomer",
            "close chargecustomer",
        ],
        "cart edits": [
            'menu "Invoice & Payments" "Create Invoice"',
            "click chargecustomer service",
            "dblclick listserv Browse_2 1",
            "click chargecustomer add2cart",
            'expect-message "Item Processed!!"',
            "ok",
            "click chargecustomer Button_2",
            'expect-message "Task Done!"',
            "ok",
            "close chargecustomer",
        ],
        "save": [
            'menu "Invoice & Payments" "Create Invoice"',
            "click chargecustomer service",
            "dblclick listserv Browse_2 2",
            "click chargecustomer add2cart",
            'expect-message "Item Processed!!"',
            "ok",
            "close chargecustomer",
            'menu "Invoice & Payments" "Pay Invoice"',
            "click invoicing save",
            "close invoicing",
        ],
    }


def random_script(rng, count):
    lines = []
    names = []
    for i in range(count):
        name = rng.choice(sorted(actions(0)))
        names.append(name)
        lines += actions(rng.randrange(1000) * 100 + i)[name]
    return lines, names


# --- the record of changes and a model of the folder it was made in


def read_ops(log):
    ops = []
    with open(log, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        end = data.find(b"\n", at)
        if end < 0:
            break  # a line cut short by the kill
        fields = data[at:end].decode("utf-8", "surrogateescape").split("\t")
        at = end + 1
        if fields[0] == "W":
            n = int(fields[3])
            if at + n + 1 > len(data):
                break
            ops.append(("W", fields[1], int(fields[2]), data[at:at + n]))
            at += n + 1
        elif fields[0] == "F":
            ops.append(("F", fields[1], int(fields[2])))
        elif fields[0] == "R":
            ops.append(("R", fields[1], fields[2]))
        else:
            ops.append((fields[0], fields[1]))
    return ops


class Disk:
    """Names to file ids, file ids to bytes."""

    def __init__(self, folder=None):
        self.names = {}
        self.files = {}
        self.next = 0
        if folder:
            for root, _, files in os.walk(folder):
                for name in files:
                    path = os.path.join(root, name)
                    rel = os.path.relpath(path, folder)
                    with open(path, "rb") as f:
                        self.new(rel, bytearray(f.read()))

    def copy(self):
        d = Disk()
        d.names = dict(self.names)
        d.files = {k: bytearray(v) for k, v in self.files.items()}
        d.next = self.next
        return d

    def new(self, name, content=None):
        self.next += 1
        self.files[self.next] = content if content is not None else bytearray()
        self.names[name] = self.next
        return self.next

    def write_out(self, folder):
        """The files into `folder`, emptied first but kept: the folder a
        power cut leaves is the same folder (its journal names it)."""
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        for name, fid in self.names.items():
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(self.files[fid])


def annotate(base, ops):
    """The file id each change touched in the real run, and the state after
    all of them."""
    disk = base.copy()
    ids = []
    for op in ops:
        kind, name = op[0], op[1]
        if kind == "C":
            ids.append(disk.new(name))
        elif kind == "R":
            fid = disk.names.pop(name, None)
            if fid is not None:
                disk.names[op[2]] = fid
            ids.append(fid)
        elif kind == "U":
            ids.append(disk.names.pop(name, None))
        else:
            fid = disk.names.get(name)
            ids.append(fid)
            if fid is not None:
                apply_data(disk.files[fid], op)
    return ids, disk


def apply_data(content, op):
    if op[0] == "W":
        off, data = op[2], op[3]
        if len(content) < off:
            content.extend(b"\0" * (off - len(content)))
        content[off:off + len(data)] = data
    elif op[0] == "F":
        size = op[2]
        if len(content) > size:
            del content[size:]
        else:
            content.extend(b"\0" * (size - len(content)))


def apply_op(disk, op, fid):
    kind = op[0]
    if kind == "C":
        disk.files.setdefault(fid, bytearray())
        disk.names[op[1]] = fid
    elif kind in ("W", "F"):
        if fid is not None:
            apply_data(disk.files.setdefault(fid, bytearray()), op)
    elif kind == "R":
        if fid is not None and disk.names.get(op[1]) == fid:
            del disk.names[op[1]]
            disk.names[op[2]] = fid
    elif kind == "U":
        if fid is not None and disk.names.get(op[1]) == fid:
            del disk.names[op[1]]


def parent(name):
    return os.path.dirname(name) or "."


def durable_flags(ops, ids, k):
    """Which of the first k changes a power cut at k cannot undo."""
    flags = [False] * k
    synced_files = set()
    synced_dirs = set()
    for i in range(k - 1, -1, -1):
        op = ops[i]
        if op[0] == "S":
            synced_files.add(ids[i])
            flags[i] = True
        elif op[0] == "D":
            synced_dirs.add(op[1])
            flags[i] = True
        elif op[0] in ("W", "F"):
            flags[i] = ids[i] in synced_files
        elif op[0] in ("C", "U"):
            flags[i] = parent(op[1]) in synced_dirs
        elif op[0] == "R":
            flags[i] = parent(op[1]) in synced_dirs and parent(op[2]) in synced_dirs
    return flags


# --- what the tables hold


def memo_text(memo, block):
    if block == 0 or memo is None:
        return b""
    at = block * 512
    end = memo.find(b"\x1a", at)
    return bytes(memo[at:end if end >= 0 else len(memo)])


def table_records(dbf_bytes, memo_bytes):
    """The counted records: mark and field bytes, memo fields as their texts."""
    count = int.from_bytes(dbf_bytes[4:8], "little")
    header = int.from_bytes(dbf_bytes[8:10], "little")
    length = int.from_bytes(dbf_bytes[10:12], "little")
    fields = []
    at, offset = 32, 1
    while at < header - 1 and dbf_bytes[at] != 0x0D:
        kind = chr(dbf_bytes[at + 11])
        width = dbf_bytes[at + 16]
        fields.append((kind, offset, width))
        offset += width
        at += 32
    records = []
    for r in range(count):
        rec = bytes(dbf_bytes[header + r * length:header + (r + 1) * length])
        if len(rec) < length:
            raise ValueError("count ahead of records")
        row = [rec[:1]]
        for kind, off, width in fields:
            value = rec[off:off + width]
            if kind == "M":
                digits = value.strip()
                value = memo_text(memo_bytes, int(digits) if digits else 0)
            row.append(value)
        records.append(tuple(row))
    return records


def contents_of(files):
    """{table: records} of a {name: bytes} folder, tables in its top level."""
    out = {}
    for name, data in files.items():
        if "/" in name or not name.endswith(".dbf"):
            continue
        memo = files.get(name[:-4] + ".dbt")
        out[name] = table_records(data, memo)
    return out


def disk_contents(disk):
    return contents_of({n: disk.files[f] for n, f in disk.names.items()})


def folder_contents(folder):
    files = {}
    for name in os.listdir(folder):
        if name.endswith(".dbf") or name.endswith(".dbt"):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return contents_of(files)


def journal_records(j):
    """The log's records, up to the first torn one or one of another epoch
    or out of sequence (our own reader of the format in store/journal.h)."""
    records = []
    at = 0
    while len(j) - at >= 52 and j[at:at + 8] == MAGIC:
        length = int.from_bytes(j[at + 8:at + 16], "little")
        if length < 52 or at + length > len(j):
            break
        rec = j[at:at + length]
        h = 0xcbf29ce484222325
        for b in rec[:-8]:
            h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
        if h != int.from_bytes(rec[-8:], "little"):
            break
        epoch, seq = int.from_bytes(rec[24:32], "little"), int.from_bytes(rec[32:40], "little")
        if records and (epoch != records[-1][0] or seq != records[-1][1] + 1):
            break
        records.append((epoch, seq, rec))
        at += length
    return [r for _, _, r in records]


def replay_record(disk, j):
    at = 44
    entries = int.from_bytes(j[40:44], "little")
    renames = []
    for _ in range(entries):
        kind = j[at:at + 1]
        at += 1
        n = int.from_bytes(j[at:at + 2], "little")
        name = j[at + 2:at + 2 + n].decode()
        at += 2 + n
        if kind == b"F":
            cut = int.from_bytes(j[at + 8:at + 16], "little")  # after the size before the action
            size = int.from_bytes(j[at + 16:at + 24], "little")
            k = int.from_bytes(j[at + 24:at + 28], "little")
            at += 28
            fid = disk.names.get(name)
            content = disk.files[fid] if fid is not None else None
            if content is not None and cut != 0xFFFFFFFFFFFFFFFF:
                apply_data(content, ("F", name, cut))
            for _ in range(k):
                off = int.from_bytes(j[at:at + 8], "little")
                m = int.from_bytes(j[at + 8:at + 12], "little")
                if content is not None:
                    apply_data(content, ("W", name, off, j[at + 12:at + 12 + m]))
                at += 12 + m
            if content is not None:
                apply_data(content, ("F", name, size))
        else:
            p = int.from_bytes(j[at:at + 2], "little")
            renames.append((name, j[at + 2:at + 2 + p].decode()))
            at += 2 + p
    for src, dst in renames:
        if src in disk.names:
            disk.names[dst] = disk.names.pop(src)


def replay_journal(disk):
    """Every whole record of the disk's journal put into it, the journal
    gone, as the program's next start does it."""
    fid = disk.names.get(JOURNAL)
    if fid is None:
        return 0
    records = journal_records(bytes(disk.files[fid]))
    for rec in records:
        replay_record(disk, rec)
    del disk.names[JOURNAL]
    return len(records)


def record_writes(ops, k=None):
    """Where each action's record was written to the journal (one write
    each), among the first k changes."""
    return [i for i, op in enumerate(ops[:k]) if op[0] == "W" and op[1] == JOURNAL and op[3][:8] == MAGIC]


def synced_records(ops, k):
    """How many of the records written before change k were synced before it
    (those actions are committed: a power cut cannot take them)."""
    writes = record_writes(ops, k)
    syncs = [i for i, op in enumerate(ops[:k]) if op[0] == "S" and op[1] == JOURNAL]
    return sum(1 for w in writes if any(s > w for s in syncs))


def boundaries(base, ops, ids):
    """The tables at each commit boundary: before the first record, between
    records (the previous action wholly written), and at the end."""
    writes = set(record_writes(ops))
    disk = base.copy()
    states = []
    for i, op in enumerate(ops):
        if i in writes:
            states.append(disk_contents(disk))
        apply_op(disk, op, ids[i])
    states.append(disk_contents(disk))
    return states


# --- running the program and checking a folder


class Failure(Exception):
    pass


def env_for(args, folder, log=None, kill_at=None):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QOR_CLOCK=CLOCK)
    env.pop("QOR_SHIM_KILL_AT", None)
    if log is not None or kill_at is not None:
        env["LD_PRELOAD"] = args.shim
        env["QOR_SHIM_DIR"] = os.path.realpath(folder)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        if log is not None:
            env["QOR_SHIM_LOG"] = log
        if kill_at is not None:
            env["QOR_SHIM_KILL_AT"] = str(kill_at)
    return env


def restart_and_verify(args, folder, what):
    """Starts the program on `folder` with no fault (it finishes a journal);
    then no journal is left and every table passes qortool check and reads
    the same through python3-dbf and dbfread. Raises Failure otherwise."""
    empty = os.path.join(args.work, "empty.qor")
    r = subprocess.run([args.qor, "--script", empty, folder], env=env_for(args, folder),
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    if r.returncode != 0:
        raise Failure(f"{what}: the program did not start again (exit {r.returncode}): {r.stderr.decode()[-500:]}")
    if os.path.exists(os.path.join(folder, JOURNAL)):
        raise Failure(f"{what}: a journal is left after the restart")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".dbf"):
            continue
        path = os.path.join(folder, name)
        c = subprocess.run([args.qortool, "check", path], capture_output=True)
        if c.returncode != 0:
            raise Failure(f"{what}: qortool check {name}: {c.stderr.decode()}")
        fields = [f.lower() for f in dbfread.DBF(path, load=False).field_names]
        if table_readers.by_python_dbf(path, fields) != table_readers.by_dbfread(path, fields):
            raise Failure(f"{what}: python3-dbf and dbfread disagree on {name}")


def restart_and_check(args, folder, candidates, what):
    """Starts the program on `folder` (it finishes a journal), checks the
    tables, and returns which of `candidates` the folder's contents are."""
    restart_and_verify(args, folder, what)
    got = folder_contents(folder)
    for i, expected in enumerate(candidates):
        if got == expected:
            return i
    detail = []
    for table in sorted(got):
        if all(got[table] != c.get(table) for c in candidates):
            detail.append(f"{table}: {len(got[table])} records; expected one of "
                          f"{[len(c.get(table, [])) for c in candidates]}")
    raise Failure(f"{what}: the tables match no committed moment (a partial action, or a lost change): "
                  + "; ".join(detail))


def fresh_base(args):
    base = os.path.join(args.work, "base")
    if not os.path.isdir(base):
        subprocess.run([args.qortool, "init", base, "--sample"], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(args.work, "empty.qor"), "w") as f:
        f.write("# starts the program and shuts it down\n")
    return base




# --- kill


def run_files(args):
    """The folder a run plays in, its change log and its script."""
    return (os.path.join(args.work, "run"), os.path.join(args.work, "run.log"),
            os.path.join(args.work, "run.qor"))


def logged_run(args, base, folder, script, log, what, subfolders=()):
    """Plays `script` to its end on a fresh copy of `base` (with `subfolders`
    made in it), every change recorded; returns the changes."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base, folder)
    for sub in subfolders:
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    if os.path.exists(log):
        os.remove(log)
    r = subprocess.run([args.qor, "--script", script, folder], env=env_for(args, folder, log),
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
    if r.returncode != 0:
        raise Failure(f"{what} failed (exit {r.returncode}): {r.stderr.decode()[-800:]}")
    return read_ops(log)


def run_kill(args):
    rng = random.Random(args.seed)
    base = fresh_base(args)
    base_disk = Disk(base)
    folder, log, script = run_files(args)
    counts = {}
    kills = landed_in_commit = inside_commit = 0
    while kills < args.kills:
        lines, names = random_script(rng, rng.randint(1, 4))
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(base, folder)
        if os.path.exists(log):
            os.remove(log)
        by_change = rng.random() < 0.5
        kill_at = rng.randint(1, 160) if by_change else None
        proc = subprocess.Popen([args.qor, "--script", script, folder], env=env_for(args, folder, log, kill_at),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if by_change:
            _, err = proc.communicate(timeout=300)
        else:
            try:
                _, err = proc.communicate(timeout=rng.uniform(0.2, 2.5))
            except subprocess.TimeoutExpired:
                proc.send_signal(signal.SIGKILL)
                _, err = proc.communicate()
        if proc.returncode not in (0, -signal.SIGKILL):
            raise Failure(f"the script failed (exit {proc.returncode}): {err.decode()[-800:]}\n" + "\n".join(lines))
        if proc.returncode != -signal.SIGKILL:
            continue  # it ended before the kill: not counted
        kills += 1
        ops = read_ops(log) if os.path.exists(log) else []
        ids, end = annotate(base_disk, ops)
        # The action under way wholly absent (the tables as its record's
        # write found them) or wholly in (every whole record replayed). An
        # action whose record was synced is committed (the operator may have
        # been told): it must be in, unless the kill came between the shim's
        # note of a change and the change itself (a timed kill).
        states = boundaries(base_disk, ops, ids)
        finished = end.copy()
        replay_journal(finished)
        written = len(record_writes(ops))
        committed = synced_records(ops, len(ops))
        candidates = [disk_contents(finished)]
        if committed < written or not by_change:
            candidates.append(states[written - 1] if written else states[0])
        which = restart_and_check(args, folder, candidates, f"kill {kills} (seed {args.seed}, "
                                  f"{'change ' + str(kill_at) if by_change else 'timed'}, actions {names})")
        landed_in_commit += 1 if which == 0 and committed < written else 0
        inside_commit += 1 if committed < written or (ops and ops[-1][1] != JOURNAL and ops[-1][0] in "WF"
                                                       and ops[-1][1].endswith((".dbf", ".dbt"))) else 0
        for n in names:
            counts[n] = counts.get(n, 0) + 1
        if kills % 100 == 0:
            print(f"... {kills} kills checked ({inside_commit} inside a commit)", flush=True)
    print(f"kills: {kills} ({inside_commit} inside a commit; {landed_in_commit} with the action's record "
          f"written but not yet synced, finished at the restart); corrupt tables 0; confirmed changes lost 0; partial actions 0; "
          f"sales counted twice 0; actions in the killed scripts: "
          + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())))


# --- checkout


def sale_state(folder):
    """(ledger lines, appointment entries, cart lines) as both readers see
    them; blank ledger or appointment lines count apart."""
    def rows(name):
        path = os.path.join(folder, name)
        b = [tuple(str(v).rstrip() for v in rec.values())
             for rec in dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict")]
        return b
    return rows("savecart.dbf"), rows("appointments.dbf"), rows("cartitems.dbf")


def run_checkout(args):
    base = fresh_base(args)
    folder, log, script = run_files(args)
    with open(script, "w") as f:
        f.write("\n".join(actions(1)["cart and checkout"]) + "\n")
    ledger, book, _ = sale_state(base)

    def masked(state):  # the checkout's time of day differs from run to run
        l, b, c = state
        return l, [r[:2] + r[3:] for r in b], c

    # The reference: the whole sale, its changes counted from the receipt on.
    ops = logged_run(args, base, folder, script, log, "the checkout")
    after = masked(sale_state(folder))
    first = next(i for i, op in enumerate(ops) if op[0] == "C" and "/Receipts/" in op[1]) + 1
    last = len(ops)
    whole = absent = 0
    partial = []
    for k in range(first, last + 1):
        shutil.rmtree(folder)
        shutil.copytree(base, folder)
        r = subprocess.run([args.qor, "--script", script, folder], env=env_for(args, folder, kill_at=k),
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        if r.returncode != -signal.SIGKILL:
            raise Failure(f"change {k}: the program was not killed (exit {r.returncode})")
        r = subprocess.run([args.qor, "--script", os.path.join(args.work, "empty.qor"), folder],
                           env=env_for(args, folder), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
        if r.returncode != 0:
            partial.append(f"change {k}: the program does not start again: {r.stderr.decode()[-300:]}")
            continue
        got = sale_state(folder)
        if masked(got) == after:
            whole += 1
        elif got[0] == ledger and got[1] == book and len(got[2]) == 2:
            absent += 1
        else:
            l, b, c = got
            partial.append(f"change {k}: ledger {len(l) - len(ledger)} new lines {l[len(ledger):]}, "
                           f"appointments {len(b) - len(book)} new {b[len(book):]}, cart {len(c)} lines")
    print(f"checkout killed before each of its {last + 1 - first} changes: {whole} wholly recorded, "
          f"{absent} not at all, {len(partial)} half-recorded")
    for p in partial:
        print("  " + p)
    if partial:
        raise Failure(f"{len(partial)} half-recorded checkouts")


# --- power


def run_power(args):
    rng = random.Random(args.seed)
    base = fresh_base(args)
    base_disk = Disk(base)
    folder, log, script = run_files(args)
    # Every writing action at least once, then a few more.
    names = sorted(actions(0))
    rng.shuffle(names)
    lines = []
    for i, n in enumerate(names + [rng.choice(names) for _ in range(3)]):
        lines += actions(i)[n]
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    ops = logged_run(args, base, folder, script, log, "the script")
    ids, _ = annotate(base_disk, ops)
    states = boundaries(base_disk, ops, ids)
    moments = sorted(rng.sample(range(len(ops) + 1), min(args.points, len(ops) + 1)))
    seen = set()
    built = checked = 0
    state_folder = folder  # the folder the run played in, as a power cut leaves it
    for k in moments:
        flags = durable_flags(ops, ids, k)
        loose = [i for i in range(k) if not flags[i] and ops[i][0] not in ("S", "D")]
        subsets = [[]] + [loose[:p] for p in range(1, len(loose) + 1)]
        for _ in range(args.subsets):
            subsets.append([i for i in loose if rng.random() < 0.5])
        # Every action whose record was synced before the cut is in; those
        # whose record was written but not synced may be in or out, each
        # wholly.
        candidates = states[synced_records(ops, k):len(record_writes(ops, k)) + 1]
        for subset in subsets:
            chosen = set(subset)
            state = base_disk.copy()
            for i in range(k):
                if flags[i] or i in chosen:
                    apply_op(state, ops[i], ids[i])
            built += 1
            key = hashlib.sha256(repr(sorted((n, bytes(state.files[f])) for n, f in state.names.items())).encode()
                                 ).hexdigest()
            if key in seen:
                continue
            seen.add(key)
            state.write_out(state_folder)
            restart_and_check(args, state_folder, candidates, f"power cut after change {k} of {len(ops)}, "
                              f"unsynced changes kept {subset} (seed {args.seed})")
            checked += 1
            if checked % 50 == 0:
                print(f"... {checked} distinct disk states checked ({built} built)", flush=True)
    print(f"power-loss: one run of {len(ops)} changes ({len(record_writes(ops))} actions committed), "
          f"{len(moments)} moments, "
          f"{built} disk states built, {checked} distinct checked, failures 0")


def harness_main(modes, add_options):
    """The command line of both harnesses: a mode (a key of `modes`), the
    programs, the shim and the work folder (made, and made absolute), and the
    options `add_options(parser)` adds; runs the mode's function with them. A
    Failure is printed and ends the run with exit code 1."""
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=list(modes))
    for name in ("--qor", "--qortool", "--shim", "--work"):
        p.add_argument(name, required=True)
    add_options(p)
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    args.work = os.path.realpath(args.work)
    try:
        modes[args.mode](args)
    except Failure as e:
        print("FAILED: " + str(e), file=sys.stderr)
        sys.exit(1)


def main():
    def options(p):
        p.add_argument("--kills", type=int, default=20)
        p.add_argument("--points", type=int, default=15)
        p.add_argument("--subsets", type=int, default=3)
        p.add_argument("--seed", type=int, default=1)
    harness_main({"kill": run_kill, "power": run_power, "checkout": run_checkout}, options)


if __name__ == "__main__":
    main()
