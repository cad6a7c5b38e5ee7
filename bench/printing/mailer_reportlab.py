#!/usr/bin/python3
"""The peer of bench_mailer_pdf: python3-reportlab drawing what a mailer page
holds, 1,000 pages into one PDF.

Per page, as the program draws its sample mailer: the label number as two
Code 128 symbols 2.5 inches wide (0.75 and 0.40 inch high), three POSTNET
symbols (recipient, sender, extra label), and 49 texts in OCR-A and
Liberation Sans (both embedded, as the program embeds them) at 180 and 270
degrees, each on a white box of its own as the program draws them. Every
symbol is turned a half turn and replaces what lies under it.

Usage: mailer_reportlab.py OUTPUT.pdf [PAGES]
Prints the seconds spent drawing and writing the file.
"""

import sys
import time

from reportlab.graphics.barcode.code128 import Code128
from reportlab.graphics.barcode.usps import POSTNET
from reportlab.lib.colors import black, white
from reportlab.lib.pagesizes import letter
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

INCH = 72.0
PAGE_HEIGHT = letter[1]

OCR = "OCRA"
SANS = "LiberationSans"
pdfmetrics.registerFont(TTFont(OCR, "/usr/share/fonts/truetype/ocr-a/OCRA.ttf"))
pdfmetrics.registerFont(
    TTFont(SANS, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))

SENDER = ["Ambervale Supply Co", "100 Harbor Way", "Portland OR 97201", "", ""]
SENDER_ZIP = "97201"
RECIPIENT = ["John Smith", "4 Elm Road", "Boston MA 02134-5678", "", ""]
RECIPIENT_ZIP = "02134-5678"
RE = "RE: Lease 12B"
COMMENT = "First notice"
FEES = ["0.39", "2.40", "1.85", "3.50"]
TOTAL = "$ 8.14"
CUSTOMER_ID = "123456789"


def label_number(serial):
    """'71' + customer ID + serial + the GS1 modulo-10 check digit."""
    body = "71" + CUSTOMER_ID + serial
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(body)))
    return body + str((10 - total % 10) % 10)


def grouped(number):
    return " ".join(number[i:i + 4] for i in range(0, 20, 4))


def text_at(c, face, size, angle, x, y, text, right_aligned=False):
    """A text whose upright frame has its top-left corner at (x, y) inches
    from the paper's top-left corner, turned about that corner, on a white box."""
    if not text:
        return
    width = pdfmetrics.stringWidth(text, face, size)
    ascent, descent = pdfmetrics.getAscentDescent(face, size)
    height = ascent - descent
    px = x * INCH + (width if right_aligned else 0.0)
    c.saveState()
    c.translate(px, PAGE_HEIGHT - y * INCH)
    c.rotate(angle)
    c.setFillColor(white)
    c.rect(0, -height, width, height, stroke=0, fill=1)
    c.setFillColor(black)
    c.setFont(face, size)
    c.drawString(0, -ascent, text)
    c.restoreState()


def symbol_at(c, symbol, x, y):
    """A symbol turned a half turn whose rectangle has its top-left corner at
    (x, y) inches; its white rectangle replaces what lies under it."""
    width = symbol.width
    height = symbol.height
    left = x * INCH
    top = PAGE_HEIGHT - y * INCH
    c.setFillColor(white)
    c.rect(left, top - height, width, height, stroke=0, fill=1)
    c.setFillColor(black)
    c.saveState()
    c.translate(left + width, top)
    c.rotate(180)
    symbol.drawOn(c, 0, 0)
    c.restoreState()


def label_symbol(number, height_inches):
    module = 2.5 * INCH / 165  # 165 modules, quiet zones included, across 2.5 inches
    return Code128(number, barWidth=module, barHeight=height_inches * INCH,
                   lquiet=10 * module, rquiet=10 * module)


def zip_symbol(zip_code):
    mils = 0.023 * INCH
    symbol = POSTNET(zip_code, barWidth=mils, spaceWidth=mils, barHeight=0.14 * INCH,
                     shortHeight=0.07 * INCH)
    return symbol


def draw_page(c, serial):
    number = label_number(serial)
    group = grouped(number)
    symbol_at(c, label_symbol(number, 0.75), 0.62, 4.10)
    symbol_at(c, label_symbol(number, 0.40), 2.60, 2.06)
    text_at(c, OCR, 11, 180, 2.98, 4.02, group)
    text_at(c, OCR, 11, 180, 4.96, 1.98, group)
    text_at(c, OCR, 10, 180, 4.50, 2.80, group)
    text_at(c, OCR, 10, 270, 7.91, 3.80, group)
    text_at(c, OCR, 8, 270, 8.10, 1.76, group)

    symbol_at(c, zip_symbol(RECIPIENT_ZIP), 3.56, 5.63)
    symbol_at(c, zip_symbol(SENDER_ZIP), 4.48, 3.83)
    symbol_at(c, zip_symbol(RECIPIENT_ZIP), 0.15, 5.63)

    sender_upper = [line.upper() for line in SENDER]
    recipient_upper = [line.upper() for line in RECIPIENT]
    text_at(c, OCR, 14, 180, 3.99, 3.30, "X")
    blocks = [
        (6.20, [4.85, 4.70, 4.55, 4.40, 4.25], sender_upper),
        (7.65, [3.45, 3.30, 3.15, 3.00, 2.85], sender_upper),
        (6.20, [6.60, 6.45, 6.30, 6.15, 6.00], recipient_upper),
        (5.20, [1.35, 1.20, 1.05, 0.90, 0.75], recipient_upper),
        (2.80, [6.60, 6.45, 6.30, 6.15, 6.00], recipient_upper),
    ]
    for x, ys, lines in blocks:
        for y, line in zip(ys, lines):
            text_at(c, OCR, 10, 180, x, y, line)
    text_at(c, OCR, 10, 180, 6.20, 5.15, RE)
    for x, line in zip([7.70, 7.55, 7.40, 7.25, 7.10], sender_upper):
        text_at(c, OCR, 10, 270, x, 3.80, line)
    text_at(c, OCR, 10, 270, 8.21, 3.80, RE)
    text_at(c, OCR, 10, 270, 8.06, 3.80, COMMENT)

    text_at(c, SANS, 6, 180, 1.47, 3.17, group)
    text_at(c, SANS, 6, 180, 1.45, 2.88, SENDER[0])
    text_at(c, SANS, 6, 180, 1.45, 2.78, RE)
    text_at(c, SANS, 6, 180, 1.45, 2.68, COMMENT)
    for y, line in zip([2.13, 2.03, 1.93, 1.83, 1.73], RECIPIENT):
        text_at(c, SANS, 6, 180, 1.45, y, line)
    fee_ys = [1.43, 1.33, 1.23, 1.13]
    for y, fee in zip(fee_ys, FEES):
        text_at(c, SANS, 6, 180, 0.30, y, fee, right_aligned=True)
    for y, caption in zip(fee_ys, ["Postage", "Certified Fee", "Return Receipt", "Restricted"]):
        text_at(c, SANS, 6, 180, 1.45, y, caption)

    for x, y, caption in [(1.20, 3.30, "RECEIPT"), (1.60, 3.02, "FROM:"),
                          (1.60, 2.28, "SEND TO:"), (1.60, 1.58, "FEES:"),
                          (1.60, 0.98, "TOTAL"), (1.50, 0.78, "POSTMARK OR DATE")]:
        text_at(c, SANS, 8, 180, x, y, caption)
    text_at(c, SANS, 8, 180, 0.30, 0.98, TOTAL, right_aligned=True)


def main():
    path = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    start = time.monotonic()
    c = canvas.Canvas(path, pagesize=letter)
    for i in range(pages):
        draw_page(c, "%08d" % (i + 1))
        c.showPage()
    c.save()
    print("%.3f" % (time.monotonic() - start))


if __name__ == "__main__":
    main()
