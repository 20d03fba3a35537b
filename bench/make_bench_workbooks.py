#!/usr/bin/python3
"""Writes the benchmark's workbooks: 50,000 rows by 45 columns in the import's layout
(codes, names, statuses, prices, three date columns, integers, additional fields), once as
bench.xlsx (written directly, with shared strings as Excel writes them) and once as
bench.xls (python3-xlwt); and a workbook of three cells in each format (small.xlsx,
small.xls), for what opening costs when there is next to nothing to read.
Usage: make_bench_workbooks.py OUTPUT_FOLDER
"""
import datetime
import os
import sys
import zipfile

import xlwt

ROWS = 50000
COLUMNS = 45
MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'

STATUSES = ['Activo', 'En reparación', 'Baja', 'En almacén', 'Prestado', 'Perdido', 'Reservado', 'Nuevo']
CITIES = ['Madrid', 'Lima', 'Bogotá', 'Quito', 'Santiago', 'Montevideo', 'Asunción', 'La Paz', 'Caracas']


def cell(row, column):
    """Value of a data cell (row from 3) and whether it is a date serial."""
    r = row
    if column == 1: return f'BC{r:08d}', False
    if column == 2: return f'RF-{r * 7919 % 1000003:07d}', False
    if column == 3: return f'Equipo {r:06d}', False
    if column in (4, 5): return STATUSES[(r + column) % len(STATUSES)], False
    if column == 6: return f'Modelo {r % 50:02d}', False
    if column == 7: return f'SN{r * 104729 % 99999989:08d}', False
    if column == 8: return f'AT-{r:06d}', False
    if column == 9: return round(100 + (r * 37 % 100000) / 7.0, 2), False
    if column == 10: return f'Servidor de aplicaciones del área {r % 1000:03d}, planta {r % 12}', False
    if column in (11, 12): return f'Proveedor {(r + column) % 20:02d}', False
    if column == 13: return ['UN', 'KG', 'M', 'L', 'CJ'][r % 5], False
    if column == 14: return str(r % 40 + 1), False
    if column == 15: return f'usuario{r % 500:03d}', False
    if column in (16, 17, 18):
        day = 36526 + (r * 13 + column) % 9000  # from the year 2000 on
        return (day + 0.5 if column == 18 and r % 3 == 0 else day), True
    if column == 19: return f'LIC-{r:07d}', False
    if column in (20, 38): return r % 10 + 1, False
    if column == 21: return f'Marca {r % 30:02d}', False
    if column == 22: return f'CC{r % 40:03d}', False
    if column == 23: return r % 250, False
    if 24 <= column <= 31: return f'{CITIES[(r + column) % len(CITIES)]} {column}-{r % 17}', False
    if column == 32: return f'Calle {r % 1000} número {r % 97}, piso {r % 9}', False
    if column == 33: return f'Perfil {r % 10}', False
    if column in (34, 35): return r * 3 + column, False
    if column == 36: return r % 7 + 1, False
    if column == 37: return round((r % 5000) / 3.0, 4), False
    return (f'Campo {column} valor {r % 300}', False) if column % 2 else (r % 1000 + column / 10.0, False)


def header(row, column):
    return f'Campo {column}' if row == 1 else ('TEXTO CORTO' if column > 38 else f'c{column}')


def column_letters(column):
    letters = ''
    while column:
        column, rest = divmod(column - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def write_xlsx(path):
    strings = {}

    def shared(text):
        index = strings.get(text)
        if index is None:
            index = strings[text] = len(strings)
        return index

    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        letters = [column_letters(c) for c in range(1, COLUMNS + 1)]
        with z.open('xl/worksheets/sheet1.xml', 'w') as out:
            out.write(f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{MAIN}">'
                      f'<dimension ref="A1:{letters[-1]}{ROWS}"/><sheetData>'.encode())
            for row in range(1, ROWS + 1):
                parts = [f'<row r="{row}">']
                for column in range(1, COLUMNS + 1):
                    ref = f'{letters[column - 1]}{row}'
                    if row <= 2:
                        value, date = header(row, column), False
                    else:
                        value, date = cell(row, column)
                    if isinstance(value, str):
                        parts.append(f'<c r="{ref}" t="s"><v>{shared(value)}</v></c>')
                    elif date:
                        parts.append(f'<c r="{ref}" s="{2 if value % 1 else 1}"><v>{value:g}</v></c>')
                    else:
                        parts.append(f'<c r="{ref}"><v>{value!r}</v></c>')
                parts.append('</row>')
                out.write(''.join(parts).encode())
            out.write(b'</sheetData></worksheet>')
        items = ''.join(f'<si><t>{text}</t></si>' for text in strings)
        z.writestr('xl/sharedStrings.xml', f'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="{MAIN}" '
                                           f'count="{len(strings)}" uniqueCount="{len(strings)}">{items}</sst>')
        z.writestr('xl/styles.xml', f'<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="{MAIN}">'
                                    '<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy hh:mm"/></numFmts>'
                                    '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs>'
                                    '</styleSheet>')
        z.writestr('xl/workbook.xml', f'<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="{MAIN}" xmlns:r="{REL}">'
                                      '<bookViews><workbookView activeTab="0"/></bookViews>'
                                      '<sheets><sheet name="Datos" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr('xl/_rels/workbook.xml.rels', f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PKG}">'
                                                 f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
                                                 f'<Relationship Id="rId2" Type="{REL}/styles" Target="styles.xml"/>'
                                                 f'<Relationship Id="rId3" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
                                                 '</Relationships>')
        z.writestr('_rels/.rels', f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PKG}">'
                                  f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>'
                                  '</Relationships>')
        z.writestr('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                                          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                                          '<Default Extension="xml" ContentType="application/xml"/></Types>')


def write_xls(path):
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Datos')
    date = xlwt.easyxf(num_format_str='dd/mm/yyyy')
    date_time = xlwt.easyxf(num_format_str='dd/mm/yyyy hh:mm')
    for row in range(1, ROWS + 1):
        cells = sheet.row(row - 1)
        for column in range(1, COLUMNS + 1):
            if row <= 2:
                cells.write(column - 1, header(row, column))
                continue
            value, is_date = cell(row, column)
            if is_date:
                cells.write(column - 1, value, date_time if value % 1 else date)
            else:
                cells.write(column - 1, value)
        if row % 1000 == 0:
            sheet.flush_row_data()
    book.save(path)


def write_small(folder):
    """Three text cells, A1 to C1, in each format."""
    import openpyxl
    texts = ['Nombre', 'Marca', 'Precio']
    book = openpyxl.Workbook()
    book.active.append(texts)
    book.save(os.path.join(folder, 'small.xlsx'))
    xls = xlwt.Workbook(encoding='utf-8')
    sheet = xls.add_sheet('Datos')
    for column, text in enumerate(texts):
        sheet.write(0, column, text)
    xls.save(os.path.join(folder, 'small.xls'))


if __name__ == '__main__':
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_xlsx(os.path.join(folder, 'bench.xlsx'))
    write_xls(os.path.join(folder, 'bench.xls'))
    write_small(folder)
