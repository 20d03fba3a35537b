#!/usr/bin/python3
"""Reads back the files the program writes, as other programs read them, for app_tests.

    read_written.py parts A.xlsx B.xlsx   the parts of two workbooks that differ, one a line
                                          (the time a workbook was made is left out)
    read_written.py xlsx BOOK.xlsx        each sheet's frozen rows and column widths, and
                                          each cell: address, type, value and number format
    read_written.py csv REPORT.csv SEP    each record, its fields joined by " | "
"""
import csv
import sys
import zipfile

import openpyxl


def parts(first, second):
    a, b = zipfile.ZipFile(first), zipfile.ZipFile(second)
    names = sorted(set(a.namelist()) | set(b.namelist()))
    for name in names:
        if name == "docProps/core.xml":
            continue
        if name not in a.namelist() or name not in b.namelist() or a.read(name) != b.read(name):
            print(name)


def xlsx(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(f"{sheet.title} frozen {sheet.freeze_panes}")
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            print(f"{sheet.title} width {letter} {dimension.width:g}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    print(f"{sheet.title}!{cell.coordinate} {cell.data_type} {cell.value!r} {cell.number_format}")


def report(path, separator):
    with open(path, newline="", encoding="utf-8-sig") as file:
        for record in csv.reader(file, delimiter=separator):
            print(" | ".join(record))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "parts":
        parts(sys.argv[2], sys.argv[3])
    elif command == "xlsx":
        xlsx(sys.argv[2])
    else:
        report(sys.argv[2], sys.argv[3])
