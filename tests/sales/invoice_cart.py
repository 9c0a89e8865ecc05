"""Appends cart lines to cartitems.dbf with python3-dbf, as a charge window
closed with its lines would leave them.

usage: invoice_cart.py ITEM PRICE QTY CATEGORY [ITEM PRICE QTY CATEGORY ...]
"""
import sys

import dbf

args = sys.argv[1:]
if not args or len(args) % 4:
    sys.exit(__doc__)
table = dbf.Table("cartitems.dbf")
table.open(dbf.READ_WRITE)
for i in range(0, len(args), 4):
    item, price, qty, category = args[i:i + 4]
    table.append((item, float(price), float(qty), category))
table.close()
