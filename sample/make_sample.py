#!/usr/bin/python3
"""Writes sample/dispositivos.xlsx, the workbook the demo imports into the sandbox CMDB.

Run with Debian's /usr/bin/python3 (python3-openpyxl); the workbook is committed next to
this script and comes out with the same cells on every run. It is meant for project
"Sede Central", category "Portátiles" of the sandbox's seed data: most names are new,
a few are taken already, and the rows mix known and unknown vendors, users, cost
centres, brands, cities and statuses, with additional-field columns after the fixed 38.
"""
import datetime
import os

from openpyxl import Workbook

from xlsx_shared_strings import share_strings

HERE = os.path.dirname(os.path.abspath(__file__))

FIXED_HEADERS = [
    "Codigo de barras", "RFID", "Nombre", "Estado actual", "Estado programado", "Modelo",
    "Serial", "Placa", "Precio", "Descripcion", "Fabricante", "Distribuidor",
    "Unidad de medida", "Tamano", "Responsable", "Fecha responsabilidad", "Fecha ingreso",
    "Fecha aceptacion", "Licencia", "Vida util", "Marca", "Centro de costos", "Agrupacion",
    "Departamento", "Numero departamento", "Pais", "Ciudad", "Sede", "Edificio", "Piso",
    "Empresa", "Direccion", "Perfil CI", "Soporte tipo 2", "Soporte tipo 1",
    "Depreciacion", "Valor residual", "Vida util 2",
]

# Columns 39 on: name in row 1, type in row 2. "Sistema operativo" (a list) and "Memoria
# RAM" exist for the category already; the others are defined by the first import.
EXTRA = [
    ("Sistema operativo", "COMBO"),
    ("Memoria RAM", "NUMERO"),
    ("Uso", "COMBO"),
    ("Color", "TEXTO CORTO"),
    ("Garantía extendida", "CAJA DE CHEQUEO"),
    ("Fecha de compra", "FECHA"),
]

# What the rows cycle through. Names the seed data lacks are marked "new"; the import adds
# them to their catalogue (all but cost centres), or reports them (vendors, users, cost
# centres).
MODELS = ["Latitude 5420", "ThinkPad T14", "EliteBook 840", "Latitude 5420", "MacBook Air"]  # 3 new
# Vendors are looked up among the project's manufacturers (Dell Colombia, HP Inc. and
# O'Neil Suministros in the seed data); Compumax Ltda, a distributor, is reported as
# missing like Apple, Lenovo Colombia, Falabella and Alkosto.
MANUFACTURERS = ["Dell Colombia", "HP Inc.", "Apple", "Dell Colombia", "Lenovo Colombia"]
RETAILERS = ["HP Inc.", "Compumax Ltda", "Falabella", "HP Inc.", "O'Neil Suministros", "Alkosto", "Dell Colombia"]
USERS = ["Ana Pérez", "Carlos Gómez", "Administrador", "Ana Pérez", "Pedro Páramo", "Carlos Gómez", "Usuario Fantasma"]  # last two missing
BRANDS = ["Dell", "Lenovo", "HP", "Apple", "Dell", "Asus"]  # Apple, Asus new
COST_CENTRES = ["CC-100", "CC-200", "CC-100", "CC-900", "CC-200", "CC-100", "CC-404"]  # CC-900 has no code, CC-404 no centre
STATUSES = ["Activo", "Activo", "En reparación", "En préstamo", "Activo", "En tránsito"]  # last but one and last new
DEPARTMENTS = ["Sistemas", "Contabilidad", "Recursos Humanos", "Mercadeo"]  # Mercadeo new
COUNTRIES = ["Colombia", "Colombia", "Colombia", "México", "Perú"]  # Perú new
CITIES = {"Colombia": ["Bogotá", "Medellín", "Cali", "Barranquilla", "Cartagena"], "México": ["Monterrey"], "Perú": ["Lima"]}
SITES = ["Sede Principal", "Bodega", "Sede Norte"]  # Sede Norte new
BUILDINGS = ["Torre A", "Torre B", "Torre C"]  # Torre C new
FLOORS = ["Piso 1", "Piso 2", "Piso 3"]  # Piso 3 new
COMPANIES = ["Korvane S.A.", "Filial Andina", "Korvane S.A.", "Korvane Perú S.A.C."]  # last new
SYSTEMS = ["Windows 11", "Ubuntu 22.04", "Windows 11", "macOS 14", "Fedora 40"]  # last two new options
USES = ["Oficina", "Campo", "Oficina", "Laboratorio"]
COLOURS = ["Gris", "Negro", "Plata", None]


def item_row(i):
    """The i-th new laptop (0-based)."""
    country = COUNTRIES[i % len(COUNTRIES)]
    cities = CITIES[country]
    bought = datetime.datetime(2023, 1, 10) + datetime.timedelta(days=23 * i)
    row = [None] * (38 + len(EXTRA))
    cells = {
        1: "77012340%05d" % (100 + i),
        2: "RF-%04d" % (100 + i) if i % 3 else None,
        3: "PORTATIL-%03d" % (101 + i),
        4: STATUSES[i % len(STATUSES)],
        5: "En reparación" if i % 7 == 3 else None,
        6: MODELS[i % len(MODELS)],
        7: "SN-%06d" % (480000 + 37 * i),
        8: "AT-%04d" % (2000 + i),
        9: round(2100000 + 137500.5 * (i % 9), 2),
        10: "Portátil %d de la sede, entregado en %s" % (101 + i, cities[i % len(cities)]),
        11: MANUFACTURERS[i % len(MANUFACTURERS)],
        12: RETAILERS[i % len(RETAILERS)] if i % 4 else None,
        13: "Unidad" if i % 2 else "Gigabyte",
        14: str(256 * (1 + i % 4)),
        15: USERS[i % len(USERS)],
        16: bought + datetime.timedelta(days=5),
        17: bought,
        18: bought + datetime.timedelta(days=9) if i % 5 else None,
        19: "LIC-%04d" % (500 + i) if i % 2 == 0 else None,
        20: 3 + i % 3,
        21: BRANDS[i % len(BRANDS)],
        22: COST_CENTRES[i % len(COST_CENTRES)],
        23: i % 4 if i % 6 else None,
        24: DEPARTMENTS[i % len(DEPARTMENTS)],
        25: "Oficina 101" if i % 2 else "Oficina 202",
        26: country,
        27: cities[i % len(cities)],
        28: SITES[i % len(SITES)],
        29: BUILDINGS[i % len(BUILDINGS)],
        30: FLOORS[i % len(FLOORS)],
        31: COMPANIES[i % len(COMPANIES)],
        32: "Calle %d # %d-%d" % (10 + 3 * i, 5 + i % 20, 10 + i % 50),
        33: ["Estándar", "Crítico", None][i % 3],
        34: [3, 4, None][i % 3],
        35: [1, None, 2][i % 3],
        36: 1 + i % 7,
        37: round(150000.0 + 2500.25 * (i % 5), 2),
        38: 5 if i % 8 == 0 else None,
        39: SYSTEMS[i % len(SYSTEMS)],
        40: 8 * (1 + i % 4),
        41: USES[i % len(USES)],
        42: COLOURS[i % len(COLOURS)],
        43: "SI" if i % 3 == 0 else "NO",
        44: (bought - datetime.timedelta(days=30)).strftime("%d/%m/%Y"),
    }
    for column, value in cells.items():
        row[column - 1] = value
    return row


def named_row(name, **cells):
    row = [None] * (38 + len(EXTRA))
    row[2] = name
    for key, value in cells.items():
        row[int(key[1:]) - 1] = value
    return row


def main():
    rows = [item_row(i) for i in range(30)]
    # Names the sandbox holds already, in any letter case: reported as taken, not stored.
    rows.insert(4, named_row("LAPTOP-001", c4="Activo", c21="Dell"))
    rows.insert(12, named_row("srv-001", c4="Activo"))
    # A name that appears twice in the sheet: the second one is taken by the first.
    rows.insert(20, named_row("PORTATIL-105", c4="Activo", c11="Dell Colombia"))
    # A row with only a name: stored with nothing else.
    rows.append(named_row("PORTATIL-EXTERNO"))

    book = Workbook()
    sheet = book.active
    sheet.title = "Dispositivos"
    sheet.append(FIXED_HEADERS + [name for name, _ in EXTRA])
    sheet.append(["-"] * 38 + [kind for _, kind in EXTRA])
    for row in rows:
        sheet.append(row)
    for column in range(16, 19):
        for cells in sheet.iter_rows(min_row=3, min_col=column, max_col=column):
            cells[0].number_format = "dd/mm/yyyy"
    fixed = datetime.datetime(2024, 1, 1)
    book.properties.created = fixed
    book.properties.modified = fixed
    path = os.path.join(HERE, "dispositivos.xlsx")
    book.save(path)
    # Texts in a shared-strings table, as spreadsheet programs write them.
    share_strings(path)


if __name__ == "__main__":
    main()
