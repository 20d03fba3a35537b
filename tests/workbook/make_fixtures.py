#!/usr/bin/python3
"""Makes the small workbooks that the workbook reader tests read, in fixtures/.

Run it with Debian's interpreter, which has python3-openpyxl and python3-xlwt:

    /usr/bin/python3 tests/workbook/make_fixtures.py

The shared cases (cases.*, dates1904.*, formulas.*, chart_active.*) exist once as .xls
(xlwt) and once as .xlsx (openpyxl, or written by hand), with the same sheets and values,
so that one table of expectations runs against both readers. What neither library writes
is made here directly: formula results, inline and rich strings, compound files with a
mini stream, and the encrypted, damaged and oversized files. The output is the same on
every run (fixed zip times and document properties).
"""
import datetime
import io
import os
import struct
import sys
import zipfile

import openpyxl
import xlwt
from xlwt import CompoundDoc
from openpyxl.utils.datetime import CALENDAR_MAC_1904

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'sample'))
from xlsx_shared_strings import share_strings  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures')
FIXED_TIME = (2024, 1, 1, 0, 0, 0)


def serial(year, month, day, hour=0, minute=0, second=0, base1904=False):
    """The spreadsheet serial number of a date in either date system."""
    moment = datetime.datetime(year, month, day, hour, minute, second)
    if base1904:
        delta = moment - datetime.datetime(1904, 1, 1)
    else:
        delta = moment - datetime.datetime(1899, 12, 30)
    days = delta.days + delta.seconds / 86400.0
    if not base1904 and moment < datetime.datetime(1900, 3, 1):
        days -= 1  # serials before March 1900 count the 29 February that never was
    return days


# ---------------------------------------------------------------------------------------
# The shared cases: sheet name -> list of (row, column, value, number format), from 1.

DATE = 'dd/mm/yyyy'
DATETIME = 'dd/mm/yyyy hh:mm:ss'
ERROR = object()  # marks the #DIV/0! error value

CASES = [
    ('Inicio', [(1, 1, 'no es la hoja activa', None)]),
    ('Extension', [
        (1, 1, 'Código', None), (1, 2, 'Nombre', None), (1, 3, 'Estado', None),
        (1, 4, 'Precio', None), (1, 5, 'Fecha', None), (1, 7, 'fuera', None),
        (2, 1, 'c1', None), (2, 5, 'c5', None),
        (3, 1, 'B-001', None), (3, 2, 'Servidor 1', None), (3, 3, 'Activo', None),
        (3, 4, 1500.5, None), (3, 5, serial(2024, 3, 1), DATE), (3, 7, 'fuera', None),
        (3, 10, 'columna J', None),
        (4, 1, 'B-002', None), (4, 2, 'Servidor 2', None), (4, 4, 20, None), (4, 38, 7, None),
        (5, 2, 'Servidor 3', None), (5, 3, 'Baja', None),
        (7, 1, 'debajo', None),
    ]),
    ('Fila2Vacia', [
        (1, 1, 'Cabecera', None), (1, 2, 'Otra', None), (1, 3, 'Tercera', None),
        (3, 1, 'dato', None), (4, 1, 'dato', None),
    ]),
    ('Diagonal', [
        (1, 1, 'a', None), (2, 2, 'b', None), (3, 3, 'c', None), (2, 4, 'd', None),
        (5, 1, 'debajo', None), (6, 5, 'lejos', None),
    ]),
    ('Vacia', []),
    ('Valores', [
        (1, 1, 'Hola', None), (1, 2, 1234.5, None), (1, 3, 42, None), (1, 4, -0.25, None),
        (1, 5, 1e20, None), (1, 6, 0.1 + 0.2, None), (1, 7, 1 / 3, None),
        (1, 8, 123456789012.0, None), (1, 9, 0.000001, None), (1, 10, 1e15, None),
        (1, 11, 1e14, None), (1, 12, 0.0, None), (1, 13, -3, None),
        (2, 1, serial(2024, 2, 29), DATE), (2, 2, serial(2024, 3, 1, 10, 30), DATETIME),
        (2, 3, 0.75, 'hh:mm'), (2, 4, serial(1900, 1, 15), DATE), (2, 5, serial(1900, 3, 1), DATE),
        (2, 6, serial(2024, 3, 1), DATETIME), (2, 7, serial(1999, 12, 31, 23, 59, 59), DATETIME),
        (3, 1, True, None), (3, 2, False, None), (3, 3, ERROR, None), (3, 4, '   ', None),
        (3, 5, '12', None), (3, 6, '1,5', None), (3, 7, 'Señal ñandú €', None),
        (4, 1, 0.5, '[h]:mm'), (4, 2, 3.14159, '0.00'), (4, 3, 5, '0 "días"'), (4, 4, 7, '[Red]0'),
        (4, 5, serial(2024, 3, 1), 'yyyy-mm-dd hh:mm'), (4, 6, serial(2024, 3, 1, 6), 'd/m/yy h:mm'),
        (4, 7, 0.0, DATE),  # a date cell holding 0: no date at all
    ]),
]
ACTIVE = 'Extension'


def many_texts():
    """Enough distinct texts that the .xls shared-strings table runs on into CONTINUE
    records, some of them split there, narrow and wide ones mixed."""
    words = ['dispositivo', 'señal', 'café', 'impresora', '日本語', 'Ωmega', 'red', 'x' * 60]
    cells = []
    for i in range(1500):
        text = '%s %d %s' % (words[i % len(words)], i, words[(i * 7) % len(words)] * (1 + i % 3))
        cells.append((1 + i // 5, 1 + i % 5, text, None))
    return [('Textos', cells)]

DATES_1904 = [
    (1, 1, serial(2024, 3, 1, base1904=True), DATE),
    (1, 2, serial(1990, 6, 15, 12, base1904=True), DATETIME),
    (1, 3, 'texto', None),
]


# ---------------------------------------------------------------------------------------
# Writing .xls with xlwt, and patching its BIFF stream where xlwt has no word for it.

def xlwt_style(fmt, cache={}):
    if fmt not in cache:
        cache[fmt] = xlwt.easyxf(num_format_str=fmt) if fmt else xlwt.Style.default_style
    return cache[fmt]


def xlwt_book(sheets, active=0, dates_1904=False):
    book = xlwt.Workbook(encoding='utf-8')
    book.dates_1904 = dates_1904
    for name, cells in sheets:
        sheet = book.add_sheet(name)
        for row, column, value, fmt in cells:
            if value is ERROR:
                sheet.row(row - 1).set_cell_error(column - 1, '#DIV/0!')
            else:
                sheet.write(row - 1, column - 1, value, xlwt_style(fmt))
    book.active_sheet = active
    return book


def records(stream):
    """(offset, type, size) of each BIFF record."""
    pos = 0
    while pos + 4 <= len(stream):
        kind, size = struct.unpack_from('<HH', stream, pos)
        yield pos, kind, size
        pos += 4 + size


def save_xls(path, stream):
    CompoundDoc.XlsDoc().save(path, bytes(stream))


def write_xls(name, book, patch=None):
    stream = bytearray(book.get_biff_data())
    if patch:
        patch(stream)
    save_xls(os.path.join(OUT, name), stream)


# ---------------------------------------------------------------------------------------
# Writing .xlsx with openpyxl, then making the zip the same on every run.

def normalize_zip(path, replace=None, stored=()):
    with zipfile.ZipFile(path) as source:
        parts = [(info.filename, source.read(info.filename)) for info in source.infolist()]
    with zipfile.ZipFile(path, 'w') as target:
        for name, data in parts:
            if replace and name in replace:
                data = replace[name](data)
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_STORED if name in stored else zipfile.ZIP_DEFLATED
            target.writestr(info, data)


def openpyxl_book(sheets, active=0, dates_1904=False):
    book = openpyxl.Workbook()
    book.remove(book.active)
    if dates_1904:
        book.epoch = CALENDAR_MAC_1904
    fixed = datetime.datetime(2024, 1, 1)
    book.properties.created = fixed
    book.properties.modified = fixed
    for name, cells in sheets:
        sheet = book.create_sheet(name)
        for row, column, value, fmt in cells:
            cell = sheet.cell(row=row, column=column)
            cell.value = '#DIV/0!' if value is ERROR else value
            if fmt:
                cell.number_format = fmt
    book.active = active
    return book


def write_xlsx(name, book):
    """Texts go to a shared-strings table, as spreadsheet programs write them; the hand-
    written packages below keep the inline-string cases."""
    path = os.path.join(OUT, name)
    book.save(path)
    share_strings(path)
    normalize_zip(path)


# ---------------------------------------------------------------------------------------
# Hand-written .xlsx packages.

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'

STYLES = f'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="{MAIN}">
<numFmts count="3"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="0.0 &quot;d&quot;"/><numFmt numFmtId="166" formatCode="[$-409]h:mm AM/PM"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/><xf numFmtId="166"/></cellXfs>
</styleSheet>'''


def package(name, sheets, workbook_pr='', active=0, shared=None, styles=STYLES, prefix='',
            sheet_types=None, stored=(), mangle=None, drop=()):
    """sheets: list of (name, worksheet XML). The workbook part names them in order."""
    p = prefix + ':' if prefix else ''
    xmlns = f'xmlns:{prefix}="{MAIN}"' if prefix else f'xmlns="{MAIN}"'
    sheet_types = sheet_types or ['worksheet'] * len(sheets)
    entries = ''.join(
        f'<{p}sheet name="{sheet}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, (sheet, _) in enumerate(sheets))
    workbook = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<{p}workbook {xmlns} xmlns:r="{REL}">{workbook_pr}'
                f'<{p}bookViews><{p}workbookView activeTab="{active}"/></{p}bookViews>'
                f'<{p}sheets>{entries}</{p}sheets></{p}workbook>')
    rels = [f'<Relationship Id="rId{i + 1}" Type="{REL}/{sheet_types[i]}" '
            f'Target="{"worksheets" if sheet_types[i] == "worksheet" else "chartsheets"}/sheet{i + 1}.xml"/>'
            for i in range(len(sheets))]
    rels.append(f'<Relationship Id="rIdS" Type="{REL}/styles" Target="styles.xml"/>')
    if shared is not None:
        rels.append(f'<Relationship Id="rIdT" Type="{REL}/sharedStrings" Target="/xl/sharedStrings.xml"/>')
    parts = {
        '[Content_Types].xml': f'<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>',
        '_rels/.rels': f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml': workbook,
        'xl/_rels/workbook.xml.rels': f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PKG}">{"".join(rels)}</Relationships>',
        'xl/styles.xml': styles,
    }
    for i, (_, xml) in enumerate(sheets):
        folder = 'worksheets' if sheet_types[i] == 'worksheet' else 'chartsheets'
        parts[f'xl/{folder}/sheet{i + 1}.xml'] = xml
    if shared is not None:
        items = ''.join(f'<si>{item}</si>' for item in shared)
        parts['xl/sharedStrings.xml'] = (f'<?xml version="1.0" encoding="UTF-8"?>'
                                         f'<sst xmlns="{MAIN}" count="{len(shared)}" uniqueCount="{len(shared)}">{items}</sst>')
    path = os.path.join(OUT, name)
    with zipfile.ZipFile(path, 'w') as target:
        for part, text in parts.items():
            if part in drop:
                continue
            info = zipfile.ZipInfo(part, FIXED_TIME)
            info.compress_type = zipfile.ZIP_STORED if part in stored else zipfile.ZIP_DEFLATED
            target.writestr(info, text.encode('utf-8'))
    if mangle:
        with open(path, 'rb') as f:
            data = f.read()
        with open(path, 'wb') as f:
            f.write(mangle(data))


def worksheet(rows_xml, prefix=''):
    p = prefix + ':' if prefix else ''
    xmlns = f'xmlns:{prefix}="{MAIN}"' if prefix else f'xmlns="{MAIN}"'
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<{p}worksheet {xmlns}><{p}sheetData>{rows_xml}</{p}sheetData></{p}worksheet>')


# ---------------------------------------------------------------------------------------
# Compound files written directly: a small stream goes to the mini stream, as the format
# requires of streams under 4096 bytes.

def compound_file(streams, loop_first_sector=False):
    sector = 512
    end, free, fat_mark = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    big = [(n, d) for n, d in streams if len(d) >= 4096]
    small = [(n, d) for n, d in streams if len(d) < 4096]
    sectors = []  # bytes of each sector after the header
    fat = []

    def chain(count):
        first = len(fat)
        for i in range(count):
            fat.append(first + i + 1 if i + 1 < count else end)
        return first

    starts = {}
    for name, data in big:
        count = (len(data) + sector - 1) // sector
        starts[name] = chain(count)
        padded = data + b'\0' * (count * sector - len(data))
        sectors += [padded[i:i + sector] for i in range(0, len(padded), sector)]

    mini = b''
    minifat = []
    for name, data in small:
        count = (len(data) + 63) // 64
        first = len(minifat)
        for i in range(count):
            minifat.append(first + i + 1 if i + 1 < count else end)
        starts[name] = first
        mini += data + b'\0' * (count * 64 - len(data))
    root_start = end
    if mini:
        count = (len(mini) + sector - 1) // sector
        root_start = chain(count)
        padded = mini + b'\0' * (count * sector - len(mini))
        sectors += [padded[i:i + sector] for i in range(0, len(padded), sector)]
    minifat_start, minifat_count = end, 0
    if minifat:
        table = b''.join(struct.pack('<I', v) for v in minifat)
        table += struct.pack('<I', free) * ((sector - len(table) % sector) % sector // 4)
        minifat_count = len(table) // sector
        minifat_start = chain(minifat_count)
        sectors += [table[i:i + sector] for i in range(0, len(table), sector)]

    def entry(name, kind, start, size, child=free, right=free):
        raw = name.encode('utf-16-le')
        return (raw + b'\0' * (64 - len(raw)) + struct.pack('<HBB', len(raw) + 2, kind, 1) +
                struct.pack('<III', free, right, child) + b'\0' * 16 + b'\0' * 4 + b'\0' * 16 +
                struct.pack('<IQ', start, size))

    names = [n for n, _ in streams]
    directory = entry('Root Entry', 5, root_start, len(mini), child=1 if names else free)
    for i, (name, data) in enumerate(streams):
        directory += entry(name, 2, starts[name], len(data), right=i + 2 if i + 1 < len(streams) else free)
    directory += b'\0' * ((sector - len(directory) % sector) % sector)
    directory_start = chain(len(directory) // sector)
    sectors += [directory[i:i + sector] for i in range(0, len(directory), sector)]

    # The FAT covers every sector, its own included.
    fat_count = 1
    while (len(fat) + fat_count) > fat_count * (sector // 4):
        fat_count += 1
    fat_start = len(fat)
    fat += [fat_mark] * fat_count
    if loop_first_sector:
        fat[0] = 0
    table = b''.join(struct.pack('<I', v) for v in fat)
    table += struct.pack('<I', free) * (fat_count * sector // 4 - len(fat))
    sectors += [table[i:i + sector] for i in range(0, len(table), sector)]

    difat = [fat_start + i for i in range(fat_count)] + [free] * (109 - fat_count)
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16 +
              struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6 +
              struct.pack('<IIIIIIIII', 0, fat_count, directory_start, 0, 4096,
                          minifat_start, minifat_count, end, 0) +
              b''.join(struct.pack('<I', v) for v in difat))
    return header + b''.join(sectors)


def write_bytes(name, data):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


# ---------------------------------------------------------------------------------------

def formulas_xls():
    """Formula cells with the cached results xlwt cannot write, patched into the records:
    A1 2, B1 TRUE, C1 #DIV/0!, D1 the text "resulta" (its STRING record takes the place of
    the text at E1, which has the same length), F1 a date, G1 an empty text."""
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Formulas')
    for column in range(7):
        style = xlwt_style(DATE) if column == 5 else xlwt_style(None)
        if column == 4:
            sheet.write(0, column, 'xxxxxxx')  # its LABELSST record becomes the STRING record
        else:
            sheet.write(0, column, xlwt.Formula('1+1'), style)

    results = {
        0: struct.pack('<d', 2.0),
        1: bytes([1, 0, 1, 0, 0, 0, 0xFF, 0xFF]),
        2: bytes([2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF]),
        3: bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF]),
        5: struct.pack('<d', serial(2024, 3, 1)),
    }

    def patch(stream):
        for pos, kind, size in list(records(stream)):
            if kind == 0x0006:
                row, column = struct.unpack_from('<HH', stream, pos + 4)
                if row == 0 and column in results:
                    stream[pos + 10:pos + 18] = results[column]
            elif kind == 0x00FD:  # LABELSST at E1, 10 bytes: becomes STRING "resulta"
                row, column = struct.unpack_from('<HH', stream, pos + 4)
                if (row, column) == (0, 4):
                    assert size == 10
                    stream[pos:pos + 14] = struct.pack('<HHHB', 0x0207, 10, 7, 0) + b'resulta'
    write_xls('formulas.xls', book, patch)


def formulas_xlsx():
    cells = ('<row r="1">'
             '<c r="A1"><f>1+1</f><v>2</v></c>'
             '<c r="B1" t="b"><f>1=1</f><v>1</v></c>'
             '<c r="C1" t="e"><f>1/0</f><v>#DIV/0!</v></c>'
             '<c r="D1" t="str"><f>"resul"&amp;"ta"</f><v>resulta</v></c>'
             f'<c r="F1" s="1"><f>DATE(2024,3,1)</f><v>{serial(2024, 3, 1):g}</v></c>'
             '<c r="G1"><f>A1</f></c>'
             '</row>')
    package('formulas.xlsx', [('Formulas', worksheet(cells))])


def strings_xlsx():
    """Shared strings (plain, rich runs, phonetic runs left out, escaped characters, an
    empty one) and inline strings, in cells and rows that leave out their references."""
    shared = [
        '<t>compartido</t>',
        '<r><rPr><b/></rPr><t>rico </t></r><r><t>en partes</t></r>',
        '<t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh>',
        '<t>Línea_x000A_dos_x005F_x0041_</t>',
        '<t/>',
        '<t xml:space="preserve">  con blancos  </t>',
    ]
    rows = ('<row r="1">'
            '<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>'
            '<c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>4</v></c><c r="F1" t="s"><v>5</v></c>'
            '</row>'
            '<row r="2">'
            '<c r="A2" t="inlineStr"><is><t>en línea</t></is></c>'
            '<c r="B2" t="inlineStr"><is><r><t>rico </t></r><r><rPr><i/></rPr><t>en línea</t></r></is></c>'
            '<c r="C2" t="inlineStr"><is><t>tab_x0009_aquí</t></is></c>'
            '</row>'
            # No references at all: the cells follow one another from column A, the row the last.
            '<row><c t="inlineStr"><is><t>sin</t></is></c><c><v>5</v></c><c r="E3"><v>6</v></c><c><v>7</v></c></row>'
            '<row r="4"><c r="A4" t="d"><v>2024-03-01T10:30:00</v></c><c r="B4" t="b"><v>true</v></c>'
            '<c r="C4" s="3"><v>2.5</v></c><c r="D4" s="4"><v>0.75</v></c><c r="E4" s="2"><v>45352</v></c></row>')
    package('strings.xlsx', [('Textos', worksheet(rows))], shared=shared)


def prefixed_1904_xlsx():
    """Element names with a namespace prefix, the 1904 date system and the second tab
    active, as some writers other than Excel produce them."""
    first = worksheet('<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>primera</x:t></x:is></x:c></x:row>', 'x')
    second = worksheet(
        '<x:row r="1">'
        f'<x:c r="A1" s="1"><x:v>{serial(2024, 3, 1, base1904=True):g}</x:v></x:c>'
        '<x:c r="B1" t="inlineStr"><x:is><x:t>segunda</x:t></x:is></x:c></x:row>', 'x')
    package('prefixed1904.xlsx', [('Primera', first), ('Segunda', second)], active=1,
            workbook_pr='<x:workbookPr date1904="true"/>', prefix='x')


def chart_active():
    chart = (f'<?xml version="1.0" encoding="UTF-8"?><chartsheet xmlns="{MAIN}"><sheetViews>'
             '<sheetView workbookViewId="0"/></sheetViews></chartsheet>')
    package('chart_active.xlsx', [('Datos', worksheet('<row r="1"><c r="A1"><v>1</v></c></row>')),
                                  ('Gráfico', chart)], active=1, sheet_types=['worksheet', 'chartsheet'])

    book = xlwt_book([('Datos', [(1, 1, 1, None)]), ('Gráfico', [(1, 1, 2, None)])], active=1)

    def patch(stream):
        sheets = [pos for pos, kind, _ in records(stream) if kind == 0x0085]
        stream[sheets[1] + 4 + 5] = 2  # the sheet's kind: a chart
    write_xls('chart_active.xls', book, patch)


def hostile_xlsx():
    """A zip bomb: a shared-strings part that inflates to 200 MB of one letter; and texts
    longer than a cell holds, inline in cell C5 and shared (named in A1, or in A5 only)."""
    bomb = ['<t>' + 'a' * (200 << 20) + '</t>']
    package('bomb.xlsx', [('Bomba', worksheet('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'))], shared=bomb)
    long_text = 'x' * 40000
    package('long_inline.xlsx', [('Larga', worksheet(
        '<row r="5"><c r="C5" t="inlineStr"><is><t>%s</t></is></c></row>' % long_text))])
    package('long_shared.xlsx', [('Larga', worksheet('<row r="1"><c r="A1" t="s"><v>1</v></c></row>'))],
            shared=['<t>corto</t>', '<t>%s</t>' % long_text])
    # The same shared strings, the long one named below the first rows only.
    package('long_shared_below.xlsx', [('Larga', worksheet(
        '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="5"><c r="A5" t="s"><v>1</v></c></row>'))],
            shared=['<t>corto</t>', '<t>%s</t>' % long_text])


def bad_files():
    write_bytes('not_a_workbook.xlsx', 'esto no es un libro\n'.encode())
    write_bytes('not_a_workbook.xls', b'\x01\x02\x03\x04 tampoco lo es')
    with zipfile.ZipFile(os.path.join(OUT, 'other.zip.xlsx'), 'w') as z:
        z.writestr(zipfile.ZipInfo('hola.txt', FIXED_TIME), 'un zip cualquiera')
    write_bytes('other_compound.xls', compound_file([('WordDocument', b'\x00' * 600)]))
    # A password-protected .xlsx: an encrypted package inside a compound file.
    write_bytes('encrypted.xlsx', compound_file([
        ('EncryptionInfo', struct.pack('<HHI', 4, 4, 0x40) + b'\x00' * 200),
        ('EncryptedPackage', struct.pack('<Q', 5000) + bytes(range(256)) * 20),
    ]))

    # A password-protected .xls: a FILEPASS record among the globals (it takes the place
    # of WRITEACCESS; nothing after it needs to make sense).
    def filepass(stream):
        for pos, kind, size in records(stream):
            if kind == 0x005C:
                struct.pack_into('<H', stream, pos, 0x002F)
                return
        raise AssertionError('no WRITEACCESS record')
    write_xls('encrypted.xls', xlwt_book([('Hoja', [(1, 1, 'secreto', None)])]), filepass)

    with open(os.path.join(OUT, 'cases.xlsx'), 'rb') as f:
        whole = f.read()
    write_bytes('truncated.xlsx', whole[:len(whole) * 6 // 10])
    with open(os.path.join(OUT, 'cases.xls'), 'rb') as f:
        whole = f.read()
    write_bytes('truncated.xls', whole[:3000])

    one = worksheet('<row r="1"><c r="A1"><v>1</v></c><c r="B1" t="inlineStr"><is><t>crc</t></is></c></row>')
    package('bad_crc.xlsx', [('Hoja', one)], stored=('xl/worksheets/sheet1.xml',),
            mangle=lambda data: data.replace(b'<t>crc</t>', b'<t>CRC</t>'))
    package('bad_xml.xlsx', [('Hoja', worksheet('<row r="1"><c r="A1"><v>1</v></row>'))])
    package('doctype.xlsx', [('Hoja', '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">]>'
                                      f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr">'
                                      '<is><t>&a;</t></is></c></row></sheetData></worksheet>')])
    package('bad_shared_index.xlsx', [('Hoja', worksheet('<row r="1"><c r="A1" t="s"><v>3</v></c></row>'))],
            shared=['<t>uno</t>'])
    package('missing_sheet_part.xlsx', [('Hoja', worksheet(''))], drop=('xl/worksheets/sheet1.xml',))
    package('too_many_columns.xlsx', [('Ancha', worksheet('<row r="1"><c r="A1"><v>1</v></c><c r="XFE1"><v>2</v></c></row>'))])
    package('too_many_rows.xlsx', [('Larga', worksheet('<row r="1"><c r="A1"><v>1</v></c></row>'
                                                       '<row r="1048577"><c r="A1048577"><v>2</v></c></row>'))])

    def taller(stream):
        for pos, kind, size in records(stream):
            if kind == 0x0200:  # DIMENSIONS: rows one past the last
                struct.pack_into('<I', stream, pos + 8, 70000)
    write_xls('too_many_rows.xls', xlwt_book([('Larga', [(1, 1, 1, None)])]), taller)

    tiny = bytearray(xlwt_book([('Hoja', [(1, 1, 'x', None)])]).get_biff_data())
    tiny += b'\0' * (4096 - len(tiny))
    write_bytes('fat_loop.xls', compound_file([('Workbook', bytes(tiny))], loop_first_sector=True))
    write_bytes('not_biff.xls', compound_file([('Workbook', b'\x00' * 4096)]))


def main():
    os.makedirs(OUT, exist_ok=True)
    active = [name for name, _ in CASES].index(ACTIVE)
    write_xls('cases.xls', xlwt_book(CASES, active))
    write_xlsx('cases.xlsx', openpyxl_book(CASES, active))
    write_xls('dates1904.xls', xlwt_book([('Fechas', DATES_1904)], dates_1904=True))
    write_xlsx('dates1904.xlsx', openpyxl_book([('Fechas', DATES_1904)], dates_1904=True))
    write_xls('texts.xls', xlwt_book(many_texts()))
    write_xlsx('texts.xlsx', openpyxl_book(many_texts()))
    formulas_xls()
    formulas_xlsx()
    strings_xlsx()
    prefixed_1904_xlsx()
    chart_active()
    # The Workbook stream of a small workbook kept in the mini stream, as some writers do.
    small = xlwt_book([('Pequeña', [(1, 1, 'mini', None), (2, 1, 2.5, None)])]).get_biff_data()
    assert len(small) < 4096
    write_bytes('ministream.xls', compound_file([('Workbook', small)]))
    bad_files()
    hostile_xlsx()


if __name__ == '__main__':
    main()
