"""Appends a product or a service to a price list, written by python3-dbf
(another dBASE tool), so a script can pick an item of a known price.

usage: add_item.py products.dbf|services.dbf REF ITEM PRICE
"""
import sys

import dbf

table_file, ref, item, price = sys.argv[1:5]
table = dbf.Table(table_file)
table.open(dbf.READ_WRITE)
if "prodref" in table.field_names:
    table.append({"prodref": ref, "item": item, "price": float(price), "category": "product"})
else:
    table.append({"servref": ref, "item": item, "price": float(price)})
table.close()
