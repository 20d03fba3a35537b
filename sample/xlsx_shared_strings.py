"""Moves the texts of an .xlsx that openpyxl wrote into a shared-strings table.

Debian's openpyxl writes every text as an inline string; the .xlsx files that people's
spreadsheet programs write keep their texts in xl/sharedStrings.xml and point at them from
the cells. share_strings(path) rewrites a workbook that way, in place: each distinct text
once in the table, each text cell a "s" cell with its index, the zip's entries otherwise
as they were.
"""
import re
import zipfile

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
SST_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml'
SST_REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings'

INLINE_CELL = re.compile(r'<c([^>]*?) t="inlineStr"([^>]*)><is>(<t(?: [^>]*)?>.*?</t>)</is></c>', re.S)


def share_strings(path):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info.filename)) for info in source.infolist()]

    table = []
    index = {}

    def shared(match):
        text = match.group(3)
        if text not in index:
            index[text] = len(table)
            table.append(text)
        return '<c%s t="s"%s><v>%d</v></c>' % (match.group(1), match.group(2), index[text])

    count = 0
    rewritten = []
    for info, data in entries:
        if info.filename.startswith('xl/worksheets/') and info.filename.endswith('.xml'):
            data, n = INLINE_CELL.subn(shared, data.decode('utf-8'))
            data = data.encode('utf-8')
            count += n
        rewritten.append((info, data))
    if not table:
        return

    sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
           % (MAIN, count, len(table), ''.join('<si>%s</si>' % t for t in table))).encode('utf-8')
    with zipfile.ZipFile(path, 'w') as target:
        for info, data in rewritten:
            if info.filename == '[Content_Types].xml':
                data = data.replace(b'</Types>', ('<Override PartName="/xl/sharedStrings.xml" ContentType="%s"/>'
                                                  '</Types>' % SST_TYPE).encode('utf-8'))
            elif info.filename == 'xl/_rels/workbook.xml.rels':
                data = data.replace(b'</Relationships>', ('<Relationship Type="%s" Target="sharedStrings.xml" '
                                                          'Id="rIdSharedStrings"/></Relationships>'
                                                          % SST_REL).encode('utf-8'))
            target.writestr(info, data)
        strings = zipfile.ZipInfo('xl/sharedStrings.xml', rewritten[0][0].date_time)
        strings.compress_type = zipfile.ZIP_DEFLATED
        target.writestr(strings, sst)
