#!/usr/bin/python3
"""Every operator action's cost, on the sample folder and on a shop's folder
after ten years (qor_shop_folder: a million appointments and ledger lines).

Plays one operator script (made below) with `qor --script FILE --timings OUT`
on a fresh copy of each folder, RUNS times, and prints each action's median
CPU time of the main thread (and the wall time on the large folder) as a
Markdown table. Then counts the syncs (fsync, fdatasync) of a ten-line
checkout on each folder under strace: a run with two checkouts less a run
with one.

Beside them, the baseline of start-up: the time to read the indexed column
(CUSTOMER) of the large appointment book (qor_column_read).

The two folders are made once and kept in CACHE (the bench build folder):
`qortool init --sample`, grown by qor_shop_folder for the large one, then
started once so that the customer-name index file is there, as in a shop
that ran the program yesterday.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

CLOCK = "2024-06-14 10:00:00"


def operator_script():
    """The script's lines; a line "#= LABEL" names the action of the next line."""
    s = []

    def act(label, line):
        s.append("#= " + label)
        s.append(line)

    def window(label, menu, item, name, close="close {name}"):
        act("open " + label, 'menu "%s" "%s"' % (menu, item))
        s.append(close.format(name=name))

    window("Customers", "Files", "Customers", "customers")
    window("Products", "Files", "Products", "products")
    window("Services", "Files", "Services", "services")
    window("Create Appointment", "Service Calls", "Create Appointment", "Makeappointment")
    window("Browse Appointment", "Service Calls", "Browse Appointment", "currentappts")
    window("Cancel Appointment", "Service Calls", "Cancel Appointment", "appointmentchange")
    window("Attending Appointment", "Service Calls", "Attending Appointment", "attendingcustomer")
    window("Browse Service Records", "Service Calls", "Browse Service Records", "servrec")
    window("Pay Invoice", "Invoice & Payments", "Pay Invoice", "invoicing")
    window("Cash Count", "Invoice & Payments", "Cash Count", "countcash")
    window("Company Setup", "System", "Company Setup", "computerprofile")
    window("About", "System", "About QOR2015", "Win_2")

    # A customer added, then updated.
    s.append('menu "Files" "Customers"')
    s.append('type customers custname "Zimmerman, Anna B."')
    s.append('type customers custstreet "12 Bench Road"')
    act("add a customer", "click customers Addcust")
    s.append("ok")
    s.append('type customers custcity "Burnaby"')
    act("update a customer", "click customers custchange")
    s.append("ok")
    s.append("click customers Done")

    # A booking, the search for it, its cancellation.
    s.append('menu "Service Calls" "Create Appointment"')
    s.append('type Makeappointment Time "2pm"')
    s.append('type Makeappointment custname "Zimmerman, Anna B."')
    act('booking ("Set appt")', "click Makeappointment enter")
    s.append('menu "Service Calls" "Cancel Appointment"')
    s.append('type appointmentchange custname "Zimmerman, Anna"')
    act("search by name (Cancel Appointment)", "click appointmentchange Find")
    s.append('expect appointmentchange custname "Zimmerman, Anna B."')
    act('"Cancel Appt"', "click appointmentchange Change")
    s.append("close taskdone")

    # Checkouts of 1, 10 and 100 lines.
    for lines in (1, 10, 100):
        act("open Create Invoice (empties the cart)", 'menu "Invoice & Payments" "Create Invoice"')
        act("customer look-up", "click chargecustomer Button_1")
        s.append("dblclick listcust Browse_3 1")
        act("product list", "click chargecustomer products")
        s.append("dblclick listprod Browse_1 2")
        for n in range(lines):
            act("Add to Cart", "click chargecustomer add2cart")
            s.append("ok")
        act("checkout of %d line%s (Pay Now)" % (lines, "" if lines == 1 else "s"), "click chargecustomer Pay")
        s.append("click chargecustomer Button_3")

    # Invoicing: ten lines saved to the ledger.
    s.append('menu "Invoice & Payments" "Create Invoice"')
    s.append("click chargecustomer products")
    s.append("dblclick listprod Browse_1 2")
    for n in range(10):
        s.append("click chargecustomer add2cart")
        s.append("ok")
    s.append("click chargecustomer Button_3")
    s.append('menu "Invoice & Payments" "Pay Invoice"')
    act("invoicing Save (10 lines)", "click invoicing save")
    s.append("close invoicing")

    for label, item in (("daily report", "Daily Report"), ("monthly report", "Monthly Report"),
                        ("yearly report", "Yearly Report"), ("today's appointments", "List Today Appointments"),
                        ("list all service records", "list all service records")):
        act(label, 'menu "Reports" "%s"' % item)
        s.append("close taskdone")
    return s


def checkout_script(lines, checkouts):
    s = ['menu "Invoice & Payments" "Create Invoice"', "click chargecustomer products",
         "dblclick listprod Browse_1 2"]
    for c in range(checkouts):
        for n in range(lines):
            s += ["click chargecustomer add2cart", "ok"]
        s += ["click chargecustomer Pay"]
    s += ["click chargecustomer Button_3"]
    return s


def labels(script):
    """Line number (1-based) -> label, for the labelled lines."""
    out = {}
    for i, line in enumerate(script):
        if line.startswith("#= "):
            out[i + 2] = line[3:]
    return out


def environment():
    env = dict(os.environ, QOR_CLOCK=CLOCK, QT_QPA_PLATFORM="offscreen")
    for key in ("QOR_LPT1", "QOR_LPT2", "QOR_DRIVE_C"):
        env.pop(key, None)
    return env


def make_folder(args, name, grow):
    folder = os.path.join(args.cache, name)
    stamp = folder + ".done"
    if os.path.exists(stamp):
        return folder
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([args.qortool, "init", folder, "--sample"], check=True, stdout=subprocess.DEVNULL)
    if grow:
        subprocess.run([args.generator, folder], check=True)
    # Started once: the customer-name index file is saved, as a shop has it.
    with tempfile.NamedTemporaryFile("w", suffix=".qor", delete=False) as f:
        f.write("# nothing: start and shut down\n")
    subprocess.run([args.qor, "--script", f.name, folder], check=True, env=environment())
    os.unlink(f.name)
    open(stamp, "w").close()
    return folder


def fresh_copy(folder, scratch):
    copy = os.path.join(scratch, "run")
    shutil.rmtree(copy, ignore_errors=True)
    subprocess.run(["cp", "-a", folder, copy], check=True)
    return copy


def prepared(folder, script, scratch, name):
    """A fresh copy of `folder`, and `script` written to scratch/NAME."""
    copy = fresh_copy(folder, scratch)
    script_file = os.path.join(scratch, name)
    with open(script_file, "w") as f:
        f.write("\n".join(script) + "\n")
    return copy, script_file


def play(args, folder, script, scratch):
    copy, script_file = prepared(folder, script, scratch, "actions.qor")
    timings = os.path.join(scratch, "timings.tsv")
    run = subprocess.run([args.qor, "--script", script_file, "--timings", timings, copy], env=environment())
    if run.returncode != 0:
        sys.exit("qor exited with %d on %s" % (run.returncode, folder))
    rows = {}
    with open(timings) as f:
        next(f)
        for line in f:
            number, wall, cpu, _ = line.rstrip("\n").split("\t", 3)
            rows[int(number)] = (float(wall), float(cpu))
    return rows


def syncs(args, folder, script, scratch):
    copy, script_file = prepared(folder, script, scratch, "syncs.qor")
    log = os.path.join(scratch, "strace.txt")
    subprocess.run(["strace", "-f", "-c", "-o", log, "-e", "trace=fsync,fdatasync,sync_file_range,syncfs",
                    args.qor, "--script", script_file, copy], env=environment(), check=True)
    total = 0
    with open(log) as f:
        for line in f:
            m = re.match(r"\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(fsync|fdatasync|sync_file_range|syncfs)$",
                         line)
            if m:
                total += int(m.group(1))
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qor", required=True)
    parser.add_argument("--qortool", required=True)
    parser.add_argument("--generator", required=True)
    parser.add_argument("--column-read", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--syncs-only", action="store_true", help="only count the checkout's syncs")
    args = parser.parse_args()
    os.makedirs(args.cache, exist_ok=True)
    folders = [("sample", make_folder(args, "sample", False)), ("1M", make_folder(args, "shop-1M", True))]

    script = operator_script()
    named = labels(script)
    results = {}
    with tempfile.TemporaryDirectory(dir=args.cache) as scratch:
        for name, folder in folders:
            runs = [play(args, folder, script, scratch) for _ in range(0 if args.syncs_only else args.runs)]
            results[name] = runs
        sync_counts = {}
        if shutil.which("strace"):
            for name, folder in folders:
                # One checkout more: the shut-down's syncs are the same in both.
                sync_counts[name] = (syncs(args, folder, checkout_script(10, 2), scratch) -
                                     syncs(args, folder, checkout_script(10, 1), scratch))

    if args.syncs_only:
        print("syncs of a 10-line checkout: sample folder %d, 1M folder %d" % (sync_counts["sample"], sync_counts["1M"]))
        return
    print("| action | sample: CPU ms | 1M: CPU ms | 1M: wall ms |")
    print("|---|---:|---:|---:|")
    order = [(0, "start-up")] + sorted(named.items())
    seen = {}
    for line, label in order:
        seen.setdefault(label, []).append(line)
    for label, lines in seen.items():
        # An action played several times (Add to Cart): the median over all.
        def med(name, which):
            values = [run[l][which] for run in results[name] for l in lines if l in run]
            return statistics.median(values) if values else float("nan")
        times = "" if len(lines) == 1 else " (x%d)" % len(lines)
        print("| %s%s | %.1f | %.1f | %.1f |" % (label, times, med("sample", 1), med("1M", 1), med("1M", 0)))
    columns = [subprocess.run([args.column_read, os.path.join(folders[1][1], "appointments.dbf"), "CUSTOMER"],
                              check=True, capture_output=True, text=True).stdout.split() for _ in range(args.runs)]
    print()
    print("reading the indexed column of the 1M appointment book: %.1f ms CPU, %.1f ms wall" %
          (statistics.median(float(c[0]) for c in columns), statistics.median(float(c[1]) for c in columns)))
    if sync_counts:
        print()
        print("syncs of a 10-line checkout: sample folder %d, 1M folder %d" %
              (sync_counts["sample"], sync_counts["1M"]))


if __name__ == "__main__":
    main()
