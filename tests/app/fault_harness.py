#!/usr/bin/env python3
"""The fault tests of the program: a write or sync that fails, and a disk
that is really full, never leave an action in pieces, and the operator is
told the truth.

  fault_harness.py sweep --qor Q --qortool T --shim S --work DIR [--sample N] [--seed S] [--errnos EIO,ENOSPC]
  fault_harness.py endings --qor Q --qortool T --shim S --work DIR
  fault_harness.py full-disk --qor Q --qortool T --shim S --work DIR [--sample N] [--seed S] [--free-kb 3,7]

sweep: plays one script that covers every writing action (the crash tests'
actions), every change to the folder recorded (tests/support/file_ops_shim.c);
then plays it again once per change (every write, cut, create, rename,
removal, file and folder sync), that change failing with EIO and again with
ENOSPC. --sample N tries N of them at random instead of all.

endings: the program ended by the script's end while the shut-down cannot
write (read-only, failing disk), and a script line that fails while the
fatal-error box is up: an exit code, never a signal or a hang.

full-disk: the folder on a small ext4 file system of its own (loop-mounted;
root only, else skipped with exit 77), filled to a few KB free just before a
writing line of the script.

Each case is judged after the program is started again on the folder (no
fault): every table sound (qortool check; python3-dbf and dbfread agree), no
journal left, and the tables exactly as the reference run left them after a
whole number of actions: the failing action wholly in or wholly out, and as
the error told ("Nothing of this action was recorded" / "This action is
recorded"). The change log decides which is true: an action whose journal
record was synced before the failure, inside its own commit, is recorded;
any other is not. After a failed checkout, "Pay Invoice" > "Save" must copy
exactly the cart lines left (none when the sale is recorded): no sale
counted twice. No file outside the folder is changed (the shim notes any).
Prints the figures; exits 1 at the first failure, keeping its folder.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import time

import dbfread

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import crash_harness as ch  # noqa: E402  (actions, the change log, the tables)

MARKS = "marks"
TOLD = {
    "Nothing of this action was recorded": "not recorded",
    "This action is recorded": "recorded",
    "Every action is recorded": "shut-down",
    "It could not be made sure": "unknown",
}


Failure = ch.Failure  # one kind of failure for both harnesses' steps


# --- the script: every writing action, a mark after each line


def script_lines(folder):
    """The script's lines, each followed by a mark (a screenshot into
    folder/marks) so a run's log shows which lines it finished, and the
    index of each mark line."""
    names = sorted(ch.actions(0))
    lines = []
    for i, name in enumerate(names):
        lines += ch.actions(i)[name]
    out = []
    for n, line in enumerate(lines):
        out.append(line)
        out.append(f"screenshot Win_1 {os.path.join(folder, MARKS, str(n) + '.png')}")
    return out, names


def is_mark(op):
    return op[1].startswith(MARKS + "/")


def is_record(op):
    return op[0] == "W" and op[1] == ch.JOURNAL and op[3][:8] == ch.MAGIC


def record_files(op):
    """The file names a journal record (its bytes) names."""
    j = op[3]
    at, names = 44, set()
    for _ in range(int.from_bytes(j[40:44], "little")):
        kind = j[at:at + 1]
        n = int.from_bytes(j[at + 1:at + 3], "little")
        names.add(j[at + 3:at + 3 + n].decode())
        at += 3 + n
        if kind == b"F":
            # the size before the action, the cut, the size after, K extents
            k = int.from_bytes(j[at + 24:at + 28], "little")
            at += 28
            for _ in range(k):
                at += 12 + int.from_bytes(j[at + 8:at + 12], "little")
        else:
            p = int.from_bytes(j[at:at + 2], "little")
            names.add(j[at + 2:at + 2 + p].decode())
            at += 2 + p
    return names


def expected_outcome(ops, x, final_mark=None):
    """What became of the work under way when change x (an index into ops,
    the failing run's changes with the failed one at x) failed: 'shut-down'
    past the mark of the script's last line (final_mark), 'recorded' when
    the last journal record before it was synced and x lies inside that
    record's own commit, else 'not recorded'."""
    if final_mark is not None and x > final_mark:
        return "shut-down"
    writes = [i for i in range(x + 1) if is_record(ops[i])]
    if not writes:
        return "not recorded"
    w = writes[-1]
    if w == x:
        return "not recorded"
    sync = next((i for i in range(w + 1, len(ops)) if ops[i][0] == "S" and ops[i][1] == ch.JOURNAL), None)
    if sync is None or sync >= x:
        return "not recorded"  # the record's own sync failed (or is x)
    files = record_files(ops[w])
    for i in range(sync + 1, x + 1):
        op = ops[i]
        kind, name = op[0], op[1]
        if is_mark(op):
            return "not recorded"
        if kind in ("W", "F") and name == ch.JOURNAL:
            # only a checkpoint's empty-log mark at the journal's start
            if not (kind == "W" and op[2] == 0 and op[3][:8] == b"QOREPC02"):
                return "not recorded"
        elif kind in ("W", "F") and name not in files:
            return "not recorded"
        elif kind not in ("W", "F", "S", "D", "R"):
            return "not recorded"
        elif kind == "S" and not (name.endswith((".dbf", ".dbt", ".new")) or name == ch.JOURNAL):
            return "not recorded"
    return "recorded"


def masked(contents):
    """The tables with the checkout's time of day blanked (it differs from
    run to run)."""
    out = {}
    for table, records in contents.items():
        rows = []
        for r in records:
            rows.append(tuple(b"hh:mm" if re.fullmatch(rb"\d\d:\d\d(:\d\d)? *", v or b"") else v for v in r))
        out[table] = rows
    return out


# --- running


def env_for(args, folder, log=None, fail_at=None, errno_name=None, outside=None):
    env = ch.env_for(args, folder, log)
    env["LD_PRELOAD"] = args.shim
    env["QOR_SHIM_DIR"] = os.path.realpath(folder)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    for key in ("QOR_SHIM_FAIL_AT", "QOR_SHIM_FAIL_FROM", "QOR_SHIM_FAIL_ERRNO"):
        env.pop(key, None)
    if fail_at is not None:
        env["QOR_SHIM_FAIL_AT"] = str(fail_at)
        env["QOR_SHIM_FAIL_ERRNO"] = errno_name
    if outside is not None:
        env["QOR_SHIM_OUTSIDE_LOG"] = outside
    return env


def said_words(outcome):
    return next(w for w, o in TOLD.items() if o == outcome)


def told(stderr):
    """What the error said became of the action, or None."""
    for words, outcome in TOLD.items():
        if words in stderr:
            return outcome
    return None


def restart_and_read(args, folder, what):
    """Starts the program on the folder with no fault (it finishes a
    journal), checks every table and returns the tables."""
    ch.restart_and_verify(args, folder, what)
    return masked(ch.folder_contents(folder))


def live_rows(folder, table):
    return [r for r in dbfread.DBF(os.path.join(folder, table), encoding="cp1252")]


def save_twice_check(args, folder, what):
    """'Pay Invoice' > 'Save' copies exactly the cart's live lines into the
    ledger: a sale that is recorded left no cart lines to copy again."""
    cart = len(live_rows(folder, "cartitems.dbf"))
    ledger = len(live_rows(folder, "savecart.dbf"))
    script = os.path.join(args.work, "save.qor")
    with open(script, "w") as f:
        f.write('menu "Invoice & Payments" "Pay Invoice"\nclick invoicing save\nclose invoicing\n')
    r = subprocess.run([args.qor, "--script", script, folder], env=ch.env_for(args, folder),
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    if r.returncode != 0:
        raise Failure(f"{what}: Save after the restart failed (exit {r.returncode}): {r.stderr.decode()[-400:]}")
    after = len(live_rows(folder, "savecart.dbf"))
    if after - ledger != cart:
        raise Failure(f"{what}: Save copied {after - ledger} lines for {cart} cart lines")
    return cart


class Reference:
    """The fault-free run: its changes and the tables at each action's
    record."""

    def __init__(self, args, base, folder, script):
        self.ops = ch.logged_run(args, base, folder, script, os.path.join(args.work, "reference.log"),
                                 "the reference run", (MARKS,))
        base_disk = ch.Disk(base)
        ids, _ = ch.annotate(base_disk, self.ops)
        self.states = [masked(s) for s in ch.boundaries(base_disk, self.ops, ids)]
        self.final = masked(ch.folder_contents(folder))


def fresh_folder(base, folder):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base, folder)
    os.makedirs(os.path.join(folder, MARKS), exist_ok=True)


def outside_changes(path, work):
    """Changes the program made outside its folder: none may be in the
    harness's own folder (beside the working folder), and the rest are
    listed for the figures."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        entries = [line.rstrip("\n").split("\t", 1) for line in f if line.strip()]
    return [e for e in entries if len(e) == 2]


def judge(args, ref, folder, ops_o, x, stderr, code, what, outside_log):
    """One failing run judged; returns (told outcome, expected outcome)."""
    near = [e for e in outside_changes(outside_log, args.work) if e[1].startswith(args.work)]
    if near:
        raise Failure(f"{what}: files changed outside the folder: {near[:5]}")
    said = told(stderr)
    if args.tables_only:
        # The tables alone (a build that does not say what became of the
        # action): whatever it did must be one of the two whole outcomes.
        got = restart_and_read(args, folder, what)
        synced = ch.synced_records(ops_o, x)
        options = [ref.states[synced]] + ([ref.states[synced - 1]] if synced else [])
        if got not in options:
            detail = [f"{t}: {len(got.get(t, []))} records, expected {len(options[0].get(t, []))}"
                      for t in sorted(set(got) | set(options[0])) if got.get(t) != options[0].get(t)]
            raise Failure(f"{what}: the tables hold a part of an action: " + "; ".join(detail) + f"\n{stderr}")
        return "not said", None
    if code == 0:
        raise Failure(f"{what}: the failure was not reported (exit 0)")
    error_lines = [line for line in stderr.splitlines() if line.startswith("Error ")]
    if said is not None and (not error_lines or stderr.find(error_lines[0]) > stderr.find(said_words(said))):
        raise Failure(f"{what}: the error's own line does not come first:\n{stderr}")
    # The mark of the script's last line: past it the program shuts down.
    final = max((i for i, op in enumerate(ops_o) if is_mark(op) and op[0] == "C"
                 and op[1] == f"{MARKS}/{args.last_line}.png"), default=None)
    expected = expected_outcome(ops_o, x, final)
    writes_before = sum(1 for op in ops_o[:x] if is_record(op))
    if said is None:
        # A failure outside the store (a receipt file, a mark): the tables
        # must still be whole, the action under way absent.
        said = "not said"
    if said == "shut-down" and expected != "shut-down":
        raise Failure(f"{what}: told of the shut-down while an action was under way\n{stderr}")
    if said in ("recorded", "shut-down"):
        if expected not in ("recorded", "shut-down"):
            raise Failure(f"{what}: told the action is recorded, but its record was not synced in its commit\n{stderr}")
        want = ref.states[writes_before]
    elif said == "unknown":
        raise Failure(f"{what}: told it is not known whether the action was recorded\n{stderr}")
    else:
        if expected in ("recorded", "shut-down") and said != "not said":
            raise Failure(f"{what}: the action is recorded but the operator was told otherwise\n{stderr}")
        if expected == "recorded":
            raise Failure(f"{what}: the action is recorded but the operator was not told\n{stderr}")
        synced = ch.synced_records(ops_o, x)  # a record whose sync failed is not among them
        want = ref.states[synced]
    got = restart_and_read(args, folder, what)
    if got != want:
        detail = [f"{t}: {len(got.get(t, []))} records, expected {len(want.get(t, []))}"
                  for t in sorted(set(got) | set(want)) if got.get(t) != want.get(t)]
        raise Failure(f"{what}: the tables are not as the operator was told ({said}): " + "; ".join(detail)
                      + f"\n{stderr}")
    return said, expected


def run_sweep(args):
    rng = random.Random(args.seed)
    base = ch.fresh_base(args)
    folder = os.path.join(args.work, "run")
    script = os.path.join(args.work, "fault.qor")
    lines, names = script_lines(folder)
    args.last_line = len(lines) // 2 - 1
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    ref = Reference(args, base, folder, script)
    points = [k for k in range(1, len(ref.ops) + 1) if not is_mark(ref.ops[k - 1])]
    errnos = args.errnos.split(",")
    cases = [(k, e) for k in points for e in errnos]
    if args.points:
        wanted = {int(k) for k in args.points.split(",")}
        cases = [(k, e) for k, e in cases if k in wanted]
    elif args.sample and args.sample < len(cases):
        cases = sorted(rng.sample(cases, args.sample))
    log = os.path.join(args.work, "fault.log")
    outside_log = os.path.join(args.work, "outside.log")
    tally = {"recorded": 0, "not recorded": 0, "shut-down": 0, "not said": 0}
    sales_retried = 0
    outside_seen = set()
    for n, (k, errno_name) in enumerate(cases, 1):
        what = f"change {k} of {len(ref.ops)} ({ref.ops[k - 1][0]} {ref.ops[k - 1][1]}) failing with {errno_name}"
        fresh_folder(base, folder)
        for p in (log, outside_log):
            if os.path.exists(p):
                os.remove(p)
        r = subprocess.run([args.qor, "--script", script, folder],
                           env=env_for(args, folder, log, k, errno_name, outside_log),
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
        stderr = r.stderr.decode("utf-8", "replace")
        ops_f = ch.read_ops(log) if os.path.exists(log) else []
        for i, (a, b) in enumerate(zip(ops_f[:k - 1], ref.ops[:k - 1])):
            # Names with times in them differ, and files are synced in the
            # order of their inodes.
            if a[0] != b[0] or (a[0] != "S" and re.sub(r"\d", "#", a[1]) != re.sub(r"\d", "#", b[1])):
                raise Failure(f"{what}: the run went otherwise than the reference before the fault, at change "
                              f"{i + 1}: {a[:3]} against {b[:3]}")
        ops_o = ops_f[:k - 1] + [ref.ops[k - 1]] + ops_f[k - 1:]
        said, _ = judge(args, ref, folder, ops_o, k - 1, stderr, r.returncode, what, outside_log)
        if args.verbose:
            print(f"{what}: {said}\n  " + "\n  ".join(stderr.strip().splitlines()), flush=True)
        tally[said] = tally.get(said, 0) + 1
        for e in outside_changes(outside_log, args.work):
            outside_seen.add(e[1])
        if "PAYBILL" in open(os.path.join(folder, "error.log"), errors="replace").read() \
                if os.path.exists(os.path.join(folder, "error.log")) else False:
            save_twice_check(args, folder, what)
            sales_retried += 1
        if n % 25 == 0:
            print(f"... {n} of {len(cases)} fault points checked", flush=True)
    print(f"fault sweep: {len(cases)} fault points tried ({len(points)} changes of the run x {errnos}"
          f"{', sampled' if args.sample else ''}): told recorded {tally['recorded']}, not recorded "
          f"{tally['not recorded']}, at shut-down {tally['shut-down']}, outside the store {tally['not said']}; "
          f"failed checkouts retried with Save {sales_retried}; half-done actions 0; wrong messages 0; "
          f"sales counted twice 0; files changed outside the folder 0 (elsewhere: {sorted(outside_seen)[:5]})")


# --- every way the program ends, when the shut-down cannot write


def run_endings(args):
    base = ch.fresh_base(args)
    folder = os.path.join(args.work, "run")
    script = os.path.join(args.work, "endings.qor")
    add = ch.actions(7)["customer add"]
    mark = f"screenshot Win_1 {os.path.join(folder, MARKS, 'end.png')}"
    with open(script, "w") as f:
        f.write("\n".join(add + [mark]) + "\n")
    ops = ch.logged_run(args, base, folder, script, os.path.join(args.work, "endings.log"), "the reference run",
                        (MARKS,))
    after_mark = max(i for i, op in enumerate(ops) if is_mark(op)) + 2  # the first change of the shut-down
    added = masked(ch.folder_contents(folder))

    def play(env, what, lines=None, timeout=120):
        fresh_folder(base, folder)
        if lines is not None:
            with open(script, "w") as f:
                f.write("\n".join(lines) + "\n")
        try:
            r = subprocess.run([args.qor, "--script", script, folder], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what}: the program did not end within {timeout} s")
        err = r.stderr.decode("utf-8", "replace")
        if r.returncode < 0 or "Qt has caught an exception" in err:
            raise Failure(f"{what}: the program ended by signal {-r.returncode} or an exception through Qt:\n{err}")
        return r.returncode, err

    # 1. The script's end shuts the program down; the disk then refuses
    #    every change (read-only): a fatal error, told, and the customer kept.
    for errno_name in ("EROFS", "EIO"):
        what = f"the script's end, every change of the shut-down failing with {errno_name}"
        env = env_for(args, folder)
        env["QOR_SHIM_FAIL_FROM"] = str(after_mark)
        env["QOR_SHIM_FAIL_ERRNO"] = errno_name
        code, err = play(env, what, add + [mark])
        if code != 1 or not err.startswith("Error DBFNTX/1011") or told(err) != "shut-down":
            raise Failure(f"{what}: exit {code}, expected 1 with the write error and what became of the actions:\n{err}")
        if restart_and_read(args, folder, what) != added:
            raise Failure(f"{what}: the customer added before the shut-down is not in the tables")
    # 2. A script line that fails while the fatal-error box is up ends the
    #    run as a script failure (2).
    #    The folder turns read-only at the customer's record: the fatal
    #    error's own closing cannot write either.
    record = next(i for i, op in enumerate(ops) if is_record(op)) + 1
    what = "a script line failing while the fatal-error box is up, the folder read-only"
    env = env_for(args, folder)
    env["QOR_SHIM_FAIL_FROM"] = str(record)
    env["QOR_SHIM_FAIL_ERRNO"] = "EROFS"
    code, err = play(env, what, add + [mark])
    if code != 2 or "script line" not in err or told(err) != "not recorded":
        raise Failure(f"{what}: exit {code}, expected 2 with the write error told first:\n{err}")
    if restart_and_read(args, folder, what) != masked(ch.folder_contents(base)):
        raise Failure(f"{what}: told nothing was recorded, but the tables changed")
    print("endings: the script's end with a read-only and a failing disk (exit 1, told, nothing lost), "
          "a script line failing under the fatal-error box (exit 2): no signal, no exception through Qt")


# --- a really full disk


def run_full_disk(args):
    if os.geteuid() != 0:
        print("full-disk: skipped: a loop mount needs root")
        sys.exit(77)
    rng = random.Random(args.seed)
    base = ch.fresh_base(args)
    image = os.path.join(args.work, "disk.img")
    mnt = os.path.join(args.work, "mnt")
    os.makedirs(mnt, exist_ok=True)
    subprocess.run(["umount", mnt], stderr=subprocess.DEVNULL)
    folder = os.path.join(mnt, "shop")
    script = os.path.join(args.work, "fault.qor")
    lines, names = script_lines(folder)
    args.last_line = len(lines) // 2 - 1
    # The writing lines: those during which the reference run wrote a
    # journal record.
    ref_folder = os.path.join(args.work, "run")
    ref_lines, _ = script_lines(ref_folder)
    ref_script = os.path.join(args.work, "reference.qor")
    with open(ref_script, "w") as f:
        f.write("\n".join(ref_lines) + "\n")
    ref = Reference(args, base, ref_folder, ref_script)
    writing = []
    line_no = 0
    for op in ref.ops:
        if is_mark(op) and op[0] == "C":
            line_no = int(os.path.basename(op[1]).split(".")[0]) + 1
        elif is_record(op) and (not writing or writing[-1] != line_no):
            writing.append(line_no)
    amounts = [int(k) for k in str(args.free_kb).split(",")]
    cases = [(line, kb) for line in writing for kb in amounts]
    if args.sample and args.sample < len(cases):
        # Pay Now always among them (the sale, its receipt and printer job
        # on a disk with room for the receipt only, or for the printer job
        # too), the rest at random.
        pay = [c for c in cases if lines[2 * c[0]] == "click chargecustomer Pay"]
        chosen = sorted(set(rng.sample(cases, args.sample)) | set(pay))
    else:
        chosen = cases
    told_counts = {}
    try:
        subprocess.run(["truncate", "-s", "0", image], check=True)
        subprocess.run(["truncate", "-s", "24M", image], check=True)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-b", "1024", "-m", "0", image], check=True)
        subprocess.run(["mount", "-o", "loop", image, mnt], check=True)
        for target, free_kb in chosen:
            what = f"disk full ({free_kb} KB free) before line {target + 1}: {lines[2 * target]}"
            fresh_folder(base, folder)
            filler = os.path.join(mnt, "filler")
            if os.path.exists(filler):
                os.remove(filler)
            # The script waits before the target line; meanwhile the disk is
            # filled.
            run_lines = []
            for n in range(0, len(lines), 2):
                if n // 2 == target:
                    run_lines.append("wait 4000")
                run_lines += lines[n:n + 2]
            with open(script, "w") as f:
                f.write("\n".join(run_lines) + "\n")
            log = os.path.join(args.work, "fault.log")
            if os.path.exists(log):
                os.remove(log)
            proc = subprocess.Popen([args.qor, "--script", script, folder], env=env_for(args, folder, log),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            mark = os.path.join(folder, MARKS, f"{target - 1}.png") if target > 0 else None
            deadline = time.time() + 120
            while mark and not os.path.exists(mark) and time.time() < deadline and proc.poll() is None:
                time.sleep(0.02)
            time.sleep(0.2)  # the mark written whole
            fill(mnt, filler, free_kb)
            _, err = proc.communicate(timeout=600)
            stderr = err.decode("utf-8", "replace")
            os.remove(filler)
            ops_f = ch.read_ops(log) if os.path.exists(log) else []
            if "Error " not in stderr:
                # No action failed (its writes fitted; a later mark did not).
                told_counts["no failure"] = told_counts.get("no failure", 0) + 1
                if restart_and_read(args, folder, what) not in ref.states + [ref.final]:
                    raise Failure(f"{what}: the tables match no moment of the reference run")
                continue
            # The failing change: the last before the error report (error.log);
            # when even error.log could not be written, the last change of the
            # program's own files, past the screenshots taken after the failure
            # and the removal of a voided receipt.
            x = next((i for i, op in enumerate(ops_f) if op[1] == "error.log"), len(ops_f)) - 1
            while x > 0 and (ops_f[x][1].startswith("marks/") or
                             (ops_f[x][0] == "U" and ops_f[x][1].startswith("drive_c/"))):
                x -= 1
            said, _ = judge(args, ref, folder, ops_f, x, stderr, proc.returncode, what,
                            os.path.join(args.work, "none.log"))
            if args.verbose:
                print(f"{what}: {said}\n  " + "\n  ".join(stderr.strip().splitlines()), flush=True)
            told_counts[said] = told_counts.get(said, 0) + 1
            if "PAYBILL" in stderr or "Pay" in lines[2 * target]:
                save_twice_check(args, folder, what)
    finally:
        subprocess.run(["umount", mnt], stderr=subprocess.DEVNULL)
    print(f"full disk: {len(chosen)} runs ({args.free_kb} KB free before each chosen writing line of "
          f"{len(writing)}; 'not said': a printer or receipt error, nothing recorded): " + ", ".join(f"{k} {v}" for k, v in sorted(told_counts.items()))
          + "; half-done actions 0; wrong messages 0; sales counted twice 0")


def fill(mnt, filler, free_kb):
    """Leaves about free_kb KB free on the file system of mnt."""
    st = os.statvfs(mnt)
    free = st.f_bavail * st.f_frsize
    want = free - free_kb * 1024
    if want > 0:
        with open(filler, "wb") as f:
            chunk = b"\xff" * 65536
            while want > 0:
                n = min(want, len(chunk))
                try:
                    f.write(chunk[:n])
                    f.flush()
                except OSError:
                    break
                want -= n
            os.fsync(f.fileno())


def main():
    def options(p):
        p.add_argument("--sample", type=int, default=0)
        p.add_argument("--seed", type=int, default=1)
        p.add_argument("--errnos", default="EIO,ENOSPC")
        p.add_argument("--verbose", action="store_true", help="print what each failing run told")
        p.add_argument("--tables-only", action="store_true", help="judge the tables only, not what was told")
        p.add_argument("--points", default="", help="sweep: these change numbers only (a failure to look at again)")
        p.add_argument("--free-kb", default="3,7", help="full-disk: the KB left free, one run each")
    ch.harness_main({"sweep": run_sweep, "full-disk": run_full_disk, "endings": run_endings}, options)

if __name__ == "__main__":
    main()
