#!/usr/bin/env python3
"""Checks a working folder's sales ledger against its receipt files: every
sale the checkout printed is in the ledger, and in it once.

Each receipt file (drive_c/QOR_APPS/Receipts) names its customer and lists
its item lines (item, unit price, quantity). Every such line must be a live
record of the ledger (savecart.dbf, read by dbfread) with the same customer
name, item, cost and quantity, each record serving one receipt line. What
is left are carts recorded by "Save" and not paid at the charge window. A
sale counted twice shows as a receipt whose whole line set, with its
customer, is still among those leftovers: the cart recorded once more.
(An operator may save an identical cart and never pay it; the monkey's
carts practically never repeat one whole, and a run that did so is named.)

usage: ledger_against_receipts.py FOLDER
Prints "receipts N, receipt lines M, ledger lines L, saved unpaid U"; exits
1 naming the receipt when a sale is missing or counted twice.
"""
import os
import sys

import dbfread

RULE = "   " + "=" * 99


def receipt(path):
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").rstrip("\x1a").split("\r\n")
    customer = None
    items = []
    in_items = False
    for line in lines:
        if "Customer: " in line and customer is None:
            customer = line.split("Customer: ", 1)[1].rstrip()[:30].rstrip()
        elif line.startswith("    Item") and "Price" in line:
            in_items = True
        elif in_items and line == RULE:
            break
        elif in_items and line.strip():
            # six blanks, then ITEM (30), PRICE (10) and QTY (8), each after a blank
            items.append((line[7:37].rstrip(), round(float(line[38:48]), 2), round(float(line[49:57]), 2)))
    if customer is None:
        raise SystemExit(f"FAIL ledger: {path} is no receipt")
    return customer, items


def main():
    folder = sys.argv[1]
    receipts_dir = os.path.join(folder, "drive_c", "QOR_APPS", "Receipts")
    receipts = []
    for name in sorted(os.listdir(receipts_dir)) if os.path.isdir(receipts_dir) else []:
        receipts.append((name, *receipt(os.path.join(receipts_dir, name))))
    ledger = [
        ((r["TRANSNAME"] or "").rstrip(), (r["ITEM"] or "").rstrip(), round(float(r["COST"] or 0), 2),
         round(float(r["QUANTITY"] or 0), 2))
        for r in dbfread.DBF(os.path.join(folder, "savecart.dbf"), encoding="cp1252")
    ]
    used = [False] * len(ledger)
    for name, customer, items in receipts:
        for item in items:
            key = (customer, *item)
            for i, record in enumerate(ledger):
                if not used[i] and record == key:
                    used[i] = True
                    break
            else:
                print(f"FAIL ledger: {name}: {key} is not in the sales ledger", file=sys.stderr)
                return 1
    left = [record for record, u in zip(ledger, used) if not u]
    for name, customer, items in receipts:
        if not items:
            print(f"FAIL ledger: {name} is a receipt without item lines", file=sys.stderr)
            return 1
        spare = list(left)
        for item in items:
            key = (customer, *item)
            if key not in spare:
                break
            spare.remove(key)
        else:
            print(f"FAIL ledger: the sale of {name} is in the sales ledger twice: {items}", file=sys.stderr)
            return 1
    lines = sum(len(items) for _, _, items in receipts)
    print(f"receipts {len(receipts)}, receipt lines {lines}, ledger lines {len(ledger)}, saved unpaid {len(left)}")
    return 0


sys.exit(main())
