#!/usr/bin/env python3
"""Reads a workbook back as a spreadsheet program would and prints what the tests check, as JSON:
each sheet's name, frozen cell, auto-filter range, column widths, print setup and cells (value,
type, link, and a link's own text). Texts are decoded from Excel's "_xHHHH_" escape, as Excel
shows them.
"""
import json
import sys

try:
    import openpyxl
    from openpyxl.utils.escape import unescape
except ImportError as error:
    sys.exit(f"{sys.executable}: {error} (Debian's python3-openpyxl, which scripts/setup --test installs)")

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            link = None
            shown = None
            if cell.hyperlink is not None:
                link = cell.hyperlink.target or ("#" + (cell.hyperlink.location or ""))
                shown = cell.hyperlink.display and unescape(cell.hyperlink.display)
            fill = cell.fill.fgColor.rgb if cell.fill and cell.fill.fill_type == "solid" else None
            value = unescape(cell.value) if isinstance(cell.value, str) else cell.value
            cells.append({"value": value, "type": cell.data_type, "link": link, "shown": shown,
                          "fill": fill if isinstance(fill, str) else None})
        rows.append(cells)
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items()}
    setup = sheet.page_setup
    fit = sheet.sheet_properties.pageSetUpPr
    printed = {"orientation": setup.orientation, "fitToPage": bool(fit and fit.fitToPage),
               # An absent fitToWidth or fitToHeight means 1 in the file format.
               "fitToWidth": 1 if setup.fitToWidth is None else int(setup.fitToWidth),
               "fitToHeight": 1 if setup.fitToHeight is None else int(setup.fitToHeight),
               "titleRows": sheet.print_title_rows}
    sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes,
                   "filter": sheet.auto_filter.ref, "widths": widths, "rows": rows,
                   "print": printed})
properties = book.properties
json.dump({"sheets": sheets, "title": properties.title, "creator": properties.creator,
           "description": properties.description}, sys.stdout, ensure_ascii=False, default=str)
