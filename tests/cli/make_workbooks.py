#!/usr/bin/python3
"""Writes the workbooks of the command-line tests into workbooks/ (committed).

Run with Debian's /usr/bin/python3 (python3-openpyxl).
"""
import datetime
import os

from openpyxl import Workbook

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "workbooks")


def row(**cells):
    """A data row from column numbers given as c1=..., c38=..."""
    values = [None] * max([38] + [int(k[1:]) for k in cells])
    for key, value in cells.items():
        values[int(key[1:]) - 1] = value
    return values


def save_sheet(name, rows):
    """The two header rows, then the rows, in workbooks/NAME with fixed dates."""
    book = Workbook()
    sheet = book.active
    sheet.append(["Encabezado %d" % c for c in range(1, 39)])
    sheet.append(["-"] * 38)
    for values in rows:
        sheet.append(values)
    fixed = datetime.datetime(2024, 1, 1)
    book.properties.created = fixed
    book.properties.modified = fixed
    book.save(os.path.join(OUT, name))


def bad_cells():
    """Cells that fail the conversion of their column, among cells that pass."""
    rows = [
        # Sheet row 3: every converted column holds a value it takes.
        row(c3="BUENO-1", c9=2500.5, c16=datetime.datetime(2024, 3, 15), c17=datetime.datetime(2024, 3, 1, 9, 30),
            c18=datetime.datetime(2024, 3, 20), c20=3, c23=0, c34=3, c35=1, c36=6, c37=100.25, c38=5),
        # Row 4: a number written as text passes; words do not. Column M is resolved by the
        # database, so it is not checked here.
        row(c3="MALO-1", c9="mil pesos", c13="sin número", c16="ayer", c17=datetime.datetime(2024, 3, 1),
            c20="tres", c37="1200"),
        # Row 5: a truth value is neither a date nor a number; a number beyond 32 bits is no
        # integer.
        row(c3="MALO-2", c18=True, c23=1e10, c34="OC-1", c35=2, c36=True, c37="n/a", c38="cinco"),
        # Row 6: only a name.
        row(c3="BUENO-2"),
        # Row 7: blanks are not an empty cell.
        row(c3="MALO-3", c9="   "),
    ]
    # Below an empty row: outside the extent, never read.
    save_sheet("bad_cells.xlsx", rows + [[], row(c3="FUERA", c9="nada")])


def report():
    """Names a CSV must quote, a name repeated in another case, a new brand twice, and a
    cell that ends the run before the last row."""
    rows = [
        row(c3='Equipo "Norte"; piso 2, ala B', c21="Marca del informe"),
        row(c3="Línea 1\nLínea 2", c21="Marca del informe"),
        row(c3='EQUIPO "NORTE"; PISO 2, ALA B'),
        row(c3="MALO", c9="mil pesos"),
        row(c3="DESPUÉS"),
    ]
    save_sheet("report.xlsx", rows)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    bad_cells()
    report()
