#!/usr/bin/env python3
"""Reads a workbook with an independent reader and prints its content as JSON.

.xls through xlrd, .xlsx through openpyxl. Output: {"sheets": [{"name", "rows"}]} where each
row is a list of cells, each null (empty), {"n": number} or {"s": text}.
"""
import json
import sys


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheets = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    row.append(None)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    row.append({"n": cell.value})
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    row.append({"s": cell.value})
                else:
                    row.append({"other": repr(cell.value)})
            rows.append(row)
        sheets.append({"name": sheet.name, "rows": rows})
    return sheets


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for values in sheet.iter_rows(values_only=True):
            row = []
            for v in values:
                if v is None:
                    row.append(None)
                elif isinstance(v, bool):
                    row.append({"other": repr(v)})
                elif isinstance(v, (int, float)):
                    row.append({"n": float(v)})
                elif isinstance(v, str):
                    row.append({"s": v})
                else:
                    row.append({"other": repr(v)})
            rows.append(row)
        sheets.append({"name": sheet.title, "rows": rows})
    return sheets


def main():
    path = sys.argv[1]
    sheets = read_xlsx(path) if path.lower().endswith(".xlsx") else read_xls(path)
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
