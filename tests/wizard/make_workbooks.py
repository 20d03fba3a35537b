#!/usr/bin/python3
"""Writes the workbooks the wizard and import-run tests load into the sandbox CMDB.

Run with Debian's /usr/bin/python3 (python3-openpyxl); the workbooks are committed next
to this script in workbooks/. Names, codes and users refer to the sandbox's seed data.
"""
import datetime
import os

from openpyxl import Workbook

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "workbooks")

FIXED_HEADERS = [
    "Codigo de barras", "RFID", "Nombre", "Estado actual", "Estado programado", "Modelo",
    "Serial", "Placa", "Precio", "Descripcion", "Fabricante", "Distribuidor",
    "Unidad de medida", "Tamano", "Responsable", "Fecha responsabilidad", "Fecha ingreso",
    "Fecha aceptacion", "Licencia", "Vida util", "Marca", "Centro de costos", "Agrupacion",
    "Departamento", "Numero departamento", "Pais", "Ciudad", "Sede", "Edificio", "Piso",
    "Empresa", "Direccion", "Perfil CI", "Soporte tipo 2", "Soporte tipo 1",
    "Depreciacion", "Valor residual", "Vida util 2",
]


def sheet_with(rows, extra_headers=(), extra_types=()):
    book = Workbook()
    sheet = book.active
    sheet.title = "Dispositivos"
    sheet.append(FIXED_HEADERS + list(extra_headers))
    sheet.append(["-"] * 38 + list(extra_types))
    for row in rows:
        sheet.append(row)
    return book


def row(**cells):
    """A data row from column numbers given as c1=..., c38=... (and beyond)."""
    values = [None] * max([38] + [int(k[1:]) for k in cells])
    for key, value in cells.items():
        values[int(key[1:]) - 1] = value
    return values


def full():
    extra_headers = ["Sistema operativo", "Color", " memoria ram ", "COLOR", "Garantia extendida"]
    extra_types = ["COMBO", "TEXTO CORTO", "NUMERO", "TEXTO CORTO", "caja de chequeo"]
    rows = [
        # Every fixed column filled; the item is stored with all its references.
        row(c1="BC-0001", c2="RF-0001", c3="PORTATIL-100", c4="Activo", c5="En reparación",
            c6="Latitude 5420", c7="SN-100", c8="AT-100", c9=2500.5, c10="Portátil de gerencia",
            c11="dell colombia", c12="HP Inc.", c13="Gigabyte", c14="512",
            c15="Ana Pérez", c16=datetime.datetime(2024, 3, 15), c17=datetime.datetime(2024, 3, 1, 9, 30),
            c18=datetime.datetime(2024, 3, 20), c19="LIC-100", c20=3, c21="Dell",
            c22="CC-100", c23=7, c24="Sistemas", c25="Oficina 101", c26="Colombia",
            c27="Bogotá", c28="Sede Principal", c29="Torre A", c30="Piso 2",
            c31="Korvane S.A.", c32="Calle 100 # 10-20", c33="Crítico", c34=3, c35=1,
            c36=6, c37=100.25, c38=5,
            c39="Windows 11", c40="Gris", c41=16, c42="Plata", c43="SI"),
        # An existing name: reported and skipped.
        row(c3="LAPTOP-001", c4="Activo"),
        # Manufacturer and retailer missing from the vendor list, a user and a cost centre
        # that cannot be found, and new names for the brand, city and status.
        row(c3="PORTATIL-101", c4="En préstamo", c11="Apple", c12="Falabella",
            c15="Usuario Fantasma", c21="Acme", c22="CC-900", c27="Barranquilla",
            c23=0, c39="Linux Mint"),
        # The same new brand again, a name with a single quote, a cost centre that does
        # not exist at all, and a depreciation code outside 1 to 7.
        row(c3="Equipo O'Neil", c11="O'Neil Suministros", c21="Acme", c22="CC-404",
            c31="O'Neil & Cía", c36=9),
    ]
    sheet_with(rows, extra_headers, extra_types).save(os.path.join(OUT, "full.xlsx"))


def taken():
    rows = [row(c3="LAPTOP-001"), row(c3="SRV-001"), row(c3="laptop-001")]
    sheet_with(rows).save(os.path.join(OUT, "taken.xlsx"))


def headers_only():
    sheet_with([], ["Procesador", "Disco"], ["TEXTO CORTO", "NUMERO"]).save(
        os.path.join(OUT, "headers_only.xlsx"))


def conversion_error():
    rows = [row(c3="PORTATIL-200"), row(c3="PORTATIL-201", c9="mil pesos"), row(c3="PORTATIL-202")]
    sheet_with(rows).save(os.path.join(OUT, "conversion_error.xlsx"))


def many():
    rows = [row(c3="EQUIPO-%04d" % i) for i in range(1, 651)]
    # Two names already taken in between: they do not count as attempted items.
    rows.insert(100, row(c3="LAPTOP-001"))
    rows.insert(400, row(c3="SRV-001"))
    sheet_with(rows).save(os.path.join(OUT, "many.xlsx"))


def rollback():
    rows = [
        row(c3="PORTATIL-400", c21="MarcaUno", c39="Azul"),
        # Everything this row adds (a brand, a city, a status, a support link, a value) goes
        # with it when its CI-profile link fails.
        row(c3="PORTATIL-401", c4="Estado Nuevo", c21="MarcaDos", c27="Ciudad Nueva", c35=1,
            c39="Verde", c33="Crítico"),
        row(c3="PORTATIL-402"),
    ]
    sheet_with(rows, ["Color"], ["TEXTO CORTO"]).save(os.path.join(OUT, "rollback.xlsx"))


def refused():
    # The middle row has no name: the store refuses it with a message of its own.
    rows = [row(c3="PORTATIL-600"), row(c1="BC-SIN-NOMBRE", c4="Activo"), row(c3="PORTATIL-601")]
    sheet_with(rows).save(os.path.join(OUT, "refused.xlsx"))


def repeats():
    same = dict(c4="Activo", c5="En reparación", c6="Latitude 5420", c11="Dell Colombia",
                c12="HP Inc.", c13="Gigabyte", c15="Ana Pérez", c21="Dell", c22="CC-100",
                c24="Sistemas", c27="Bogotá", c33="Crítico")
    rows = [row(c3="PORTATIL-50%d" % i, **same) for i in range(3)]
    sheet_with(rows).save(os.path.join(OUT, "repeats.xlsx"))


def repeated_names():
    # Each name comes again on the next row (in another letter case, or the same): that row
    # finds it taken. The first rows add a brand, a city, a status and a list option that
    # the rows after them find.
    rows = [
        row(c3="PORTATIL-800", c4="Estado Ocho", c21="MarcaOcho", c27="Ciudad Ocho", c35=1,
            c33="Crítico", c39="Rojo"),
        row(c3="portatil-800", c4="Estado Ocho", c21="MarcaOcho", c39="Rojo"),
        row(c3="PORTATIL-801", c4="Estado Ocho", c21="MarcaOcho", c27="Ciudad Ocho", c39="Rojo"),
        row(c3="PORTATIL-801", c21="MarcaNueve"),
        row(c3="PORTATIL-802", c21="MarcaNueve", c39="Negro", c33="Crítico"),
        row(c3="Portatil-802", c39="Blanco"),
    ]
    sheet_with(rows, ["Sistema operativo"], ["COMBO"]).save(os.path.join(OUT, "repeated_names.xlsx"))


def moved_columns():
    # The serial and the asset tag, the brand and the city, each pair swapped in the sheet
    # with their headers: each value still belongs to its header.
    def swapped(values):
        values = list(values)
        for a, b in ((7, 8), (21, 27)):
            values[a - 1], values[b - 1] = values[b - 1], values[a - 1]
        return values
    rows = [row(c3="PORTATIL-900", c7="SN-900", c8="AT-900", c21="Dell", c27="Bogotá", c39="Gris"),
            row(c3="PORTATIL-901", c7="SN-901", c8="AT-901", c21="Lenovo", c27="Medellín")]
    book = sheet_with([swapped(r) for r in rows], ["Color"], ["TEXTO CORTO"])
    sheet = book.active
    for cell, header in zip(sheet[1], swapped(FIXED_HEADERS) + ["Color"]):
        cell.value = header
    book.save(os.path.join(OUT, "moved_columns.xlsx"))
    # "Modelo" deleted from a filled sheet: every column after it one place to the left.
    book = sheet_with([r[:5] + r[6:] for r in rows], ["Color"], ["TEXTO CORTO"])
    sheet = book.active
    for cell, header in zip(sheet[1], FIXED_HEADERS[:5] + FIXED_HEADERS[6:] + ["Color"]):
        cell.value = header
    sheet.delete_cols(sheet.max_column)
    book.save(os.path.join(OUT, "deleted_column.xlsx"))


def missing_cost_centre():
    # A cost centre the CMDB does not have, on every row.
    rows = [row(c3="PORTATIL-70%d" % i, c22="CC-900") for i in range(3)]
    sheet_with(rows).save(os.path.join(OUT, "missing_cost_centre.xlsx"))


def run_ends():
    # Six rows stored, then record 7 (stored, or refused by the database: its name is too
    # long for the item's column), then record 8 that ends the run (a NUL character, which
    # the reader makes of "_x0000_", in its name or in another cell, or a cell that does not
    # convert), then rows the run never reads.
    sevenths = {"stored": "EQUIPO-0007", "refused": "N" * 10013}
    eighths = {"nul_name": row(c3="EQUIPO-_x0000_-0008"),
               "nul_cell": row(c3="EQUIPO-0008", c10="texto_x0000_nulo"),
               "bad_cell": row(c3="EQUIPO-0008", c9="mil pesos")}
    for seventh, name in sevenths.items():
        for eighth, ending in eighths.items():
            rows = [row(c3="EQUIPO-%04d" % i) for i in range(1, 7)]
            rows += [row(c3=name), ending, row(c3="EQUIPO-0009"), row(c3="EQUIPO-0010")]
            sheet_with(rows).save(os.path.join(OUT, "ends_after_%s_%s.xlsx" % (seventh, eighth)))


def text_dates():
    # A responsibility date typed as text: which day it is depends on the order of the run.
    rows = [row(c3="PORTATIL-600", c16="05/03/2026")]
    sheet_with(rows).save(os.path.join(OUT, "text_dates.xlsx"))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    full()
    taken()
    headers_only()
    conversion_error()
    many()
    rollback()
    refused()
    repeats()
    repeated_names()
    moved_columns()
    text_dates()
    missing_cost_centre()
    run_ends()
