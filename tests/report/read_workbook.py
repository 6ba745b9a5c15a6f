#!/usr/bin/env python3
"""Reads a workbook with an independent reader and prints its content as JSON.

.xls through xlrd, .xlsx through openpyxl; and the export's other files as one sheet: .csv
through Python's csv module (UTF-8), .txt as UTF-16 lines of comma-separated cells. Output: {"sheets": [{"name", "rows"}]} where each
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


def cells(values):
    return [{"s": v} if v != "" else None for v in values]


def read_csv(path):
    import csv
    with open(path, newline="", encoding="utf-8", errors="strict") as f:
        return [{"name": "csv", "rows": [cells(row) for row in csv.reader(f, strict=True)]}]


def read_text(path):
    data = open(path, "rb").read()
    if not data.startswith(b"\xff\xfe"):
        raise ValueError("no byte order mark")
    text = data[2:].decode("utf-16-le", errors="strict")
    if not text.endswith("\r\n"):
        raise ValueError("last line not ended")
    lines = text[:-2].split("\r\n")
    return [{"name": "text", "rows": [cells(line.split(",")) for line in lines]}]


def main():
    path = sys.argv[1]
    lower = path.lower()
    if lower.endswith(".xlsx"):
        sheets = read_xlsx(path)
    elif lower.endswith(".csv"):
        sheets = read_csv(path)
    elif lower.endswith(".txt"):
        sheets = read_text(path)
    else:
        sheets = read_xls(path)
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
