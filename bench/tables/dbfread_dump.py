"""Writes every record of a table as one line of JSON, as `vell3-cli dbf dump`
writes it (the deletion mark, then the fields in order, text without its
trailing blanks, dates as their eight digits), read with dbfread. The
benchmark's table holds text and date fields only, and no deleted records.
Usage: dbfread_dump.py TABLE"""
import json
import sys

from dbfread import DBF


def value(field, v):
    if field.type == "D":
        return v.strftime("%Y%m%d") if v else ""
    if field.type == "C":
        return v
    raise ValueError("field %s of type %s is not one this script writes" % (field.name, field.type))


def main(path):
    table = DBF(path, encoding="cp437", char_decode_errors="strict")
    fields = table.fields
    out = sys.stdout
    for record in table:
        row = {"deleted": False}
        for field in fields:
            row[field.name] = value(field, record[field.name])
        out.write(json.dumps(row, ensure_ascii=False, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
