#!/usr/bin/python3
"""Writes the import benchmark's workbook: ROWS rows with every column filled, for project
"Sede Central", category "Portátiles" of the sandbox CMDB.

    /usr/bin/python3 bench/make_import_workbook.py ROWS OUT.xlsx

The rows are those of the demo's sample workbook (sample/make_sample.py) continued: every
name is new, and the reference columns cycle through a handful of brands, cities,
statuses, vendors and users, as a real sheet's do. The same cells on every run.
"""
import os
import sys

from openpyxl import Workbook

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sample"))
import make_sample  # noqa: E402


def main():
    rows, out = int(sys.argv[1]), sys.argv[2]
    book = Workbook(write_only=True)
    sheet = book.create_sheet("Dispositivos")
    sheet.append(make_sample.FIXED_HEADERS + [name for name, _ in make_sample.EXTRA])
    sheet.append(["-"] * 38 + [kind for _, kind in make_sample.EXTRA])
    for i in range(rows):
        row = make_sample.item_row(i)
        row[2] = "EQUIPO-%06d" % (i + 1)
        sheet.append(row)
    book.save(out)


if __name__ == "__main__":
    main()
