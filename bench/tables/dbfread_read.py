"""Reads every record of a table with dbfread, every field's value, the way a
script would, and prints the seconds taken (wall clock, then processor time)
and the number of records.
Usage: dbfread_read.py TABLE"""
import sys
import time

from dbfread import DBF


def main(path):
    start = time.monotonic()
    cpu = time.process_time()
    records = 0
    for record in DBF(path, encoding="cp437"):
        for value in record.values():
            pass
        records += 1
    print("%.3f %.3f %d" % (time.monotonic() - start, time.process_time() - cpu, records))


if __name__ == "__main__":
    main(sys.argv[1])
