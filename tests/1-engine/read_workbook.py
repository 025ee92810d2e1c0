#!/usr/bin/env python3
"""Reads a workbook back as a spreadsheet program would and prints what the tests check, as JSON:
each sheet's name, frozen cell, auto-filter range, column widths and cells (value, type, link).
"""
import json
import sys

try:
    import openpyxl
except ImportError as error:
    sys.exit(f"{sys.executable}: {error} (Debian's python3-openpyxl, which scripts/setup installs)")

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            link = None
            if cell.hyperlink is not None:
                link = cell.hyperlink.target or ("#" + (cell.hyperlink.location or ""))
            fill = cell.fill.fgColor.rgb if cell.fill and cell.fill.fill_type == "solid" else None
            cells.append({"value": cell.value, "type": cell.data_type, "link": link,
                          "fill": fill if isinstance(fill, str) else None})
        rows.append(cells)
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items()}
    sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes,
                   "filter": sheet.auto_filter.ref, "widths": widths, "rows": rows})
properties = book.properties
json.dump({"sheets": sheets, "title": properties.title, "creator": properties.creator,
           "description": properties.description}, sys.stdout, ensure_ascii=False, default=str)
