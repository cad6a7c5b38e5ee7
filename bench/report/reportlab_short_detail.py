"""The peer of the short-detail report in bench_report: python3-reportlab draws
the same pages from the same mailing log (read with python3-dbfread): the same
texts in the same fonts at the same places, the same page breaks, the page
numbers and the summary, fonts embedded and page streams compressed.

Usage: reportlab_short_detail.py LOG.dbf OUT.pdf  (prints the page count)"""
import datetime
import decimal
import subprocess
import sys

import dbfread
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

PAGE_W, PAGE_H = 612, 792  # Letter
LEFT, TOP, BOTTOM = 36, 36, 36
HEADER, DETAIL, FOOTER, SUMMARY = 66, 14, 24, 120
ASCENT = 0.905  # Liberation Sans: the baseline lies this many font sizes below a text's top


def font_file(pattern):
    """The file fontconfig gives for the family, as it gives Qt."""
    return subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True,
                          check=True).stdout


def money(text):
    try:
        return decimal.Decimal(text.strip())
    except decimal.InvalidOperation:
        return decimal.Decimal(0)


def main(log, out):
    pdfmetrics.registerFont(TTFont("Regular", font_file("Liberation Sans")))
    pdfmetrics.registerFont(TTFont("Bold", font_file("Liberation Sans:bold")))

    rows = []
    totals = {key: decimal.Decimal(0) for key in ("postage", "certified", "return", "restricted",
                                                  "total")}
    for record in dbfread.DBF(log, encoding="cp437", char_decode_errors="replace"):
        date = record["RDATE"]
        rows.append(("%d/%d/%d" % (date.month, date.day, date.year) if date else "",
                     record["MAILERNUM"].strip(), record["SENTNAME0"].strip(),
                     "%s %s %s" % (record["CITY"].strip(), record["STATE"].strip(),
                                   record["ZIP"].strip()),
                     record["TOTAL"].strip()))
        for key in totals:
            totals[key] += money(record[key.upper()])

    body = PAGE_H - TOP - BOTTOM - HEADER - FOOTER
    per_page = int(body // DETAIL)
    pages = [rows[i:i + per_page] for i in range(0, len(rows), per_page)] or [[]]
    summary_alone = body - len(pages[-1]) * DETAIL < SUMMARY
    count = len(pages) + (1 if summary_alone else 0)
    now = datetime.datetime.now()
    printed = "Date Printed: %d/%d/%d %d:%02d:%02d" % (now.month, now.day, now.year, now.hour,
                                                       now.minute, now.second)

    pdf = canvas.Canvas(out, pagesize=(PAGE_W, PAGE_H), pageCompression=1,
                        initialFontName="Regular", initialFontSize=9)
    pdf.setTitle("ShortDetail")

    def text(font, size, x, top, value, right=None):
        """A text whose box's top-left corner (or top-right, for right alignment) is given
        in points from the paper's top-left corner."""
        pdf.setFont(font, size)
        baseline = PAGE_H - (top + ASCENT * size)
        if right is None:
            pdf.drawString(LEFT + x, baseline, value)
        else:
            pdf.drawRightString(LEFT + right, baseline, value)

    def line(pen, x1, y1, x2, y2):
        pdf.setLineWidth(pen)
        pdf.line(LEFT + x1, PAGE_H - y1, LEFT + x2, PAGE_H - y2)

    for number in range(1, count + 1):
        page_rows = pages[number - 1] if number <= len(pages) else []
        top = TOP
        text("Bold", 14, 0, top, "Certified Mail Log")
        text("Regular", 10, 0, top + 20, "Short Detail")
        text("Regular", 9, 0, top + 4, printed, right=540)
        for x, heading in ((0, "Date"), (64, "Mailer Number"), (196, "Addressed To"),
                           (350, "City State ZIP")):
            text("Bold", 8, x, top + 46, heading)
        text("Bold", 8, 0, top + 46, "Total Fee", right=540)
        line(0.75, 0, top + 60, 540, top + 60)

        y = TOP + HEADER
        for date, mailer, name, place, total in page_rows:
            text("Regular", 9, 0, y + 2, date)
            text("Regular", 9, 64, y + 2, mailer)
            text("Regular", 9, 196, y + 2, name)
            text("Regular", 9, 350, y + 2, place)
            text("Regular", 9, 0, y + 2, total, right=540)
            y += DETAIL

        if number == count:
            line(1, 0, y + 6, 540, y + 6)
            text("Bold", 9, 0, y + 12, "Summary")
            figures = (("Mailers:", str(len(rows))), ("Postage:", totals["postage"]),
                       ("Certified Fees:", totals["certified"]),
                       ("Return Receipt Fees:", totals["return"]),
                       ("Restricted Delivery Fees:", totals["restricted"]))
            for i, (label, value) in enumerate(figures):
                text("Regular", 9, 300, y + 28 + 14 * i, label)
                text("Regular", 9, 0, y + 28 + 14 * i,
                     value if isinstance(value, str) else "%.2f" % value, right=540)
            line(0.5, 300, y + 96, 540, y + 96)
            text("Bold", 9, 300, y + 98, "Total Fees:")
            text("Bold", 9, 0, y + 98, "%.2f" % totals["total"], right=540)

        footer = PAGE_H - BOTTOM - FOOTER
        line(0.5, 0, footer + 4, 540, footer + 4)
        text("Regular", 7, 0, footer + 9, "Vell3 Certified Mail - mailing log")
        text("Regular", 9, 0, footer + 8, "Page %d of %d" % (number, count), right=540)
        pdf.showPage()
    pdf.save()
    print(count)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
