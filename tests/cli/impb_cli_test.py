"""Checks IMpb label numbers end to end through `vell3-cli print`, `barcodes`
and `report`: the printed symbols read back by zbarimg at 300 and 600 dpi and
measured in the rendered page, the texts by pdftotext, the log by dbfread.
Usage: impb_cli_test.py VELL3_CLI"""
import base64
import os
import re
import subprocess
import sys
import unittest

from dbfread import DBF

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import SettingsFolderTest  # noqa: E402

CLI = None
GS = "\x1d"
SENDER = ("[YourAddress]\nLine1=Ambervale Supply Co\nCity=Portland\nState=OR\nZip=97201\n")
BARCODE_MODE = (SENDER + "[Values]\nCustID=12-345-6789\nSerialNum=00000041\nLabelFormat=IMpb\n"
                "MailerID=902358909\nServiceType=071\nIMpbSerial=0003839\n")
PRE_PRINTED = (SENDER + "[Values]\nPrintBarCode=0\nLabelFormat=IMpb\n"
               "MailerNum=9589071052700123456781\n")
RENDER_DPI = 600


def check_digit(digits):
    """USPS's MOD 10: weight 3 on the digit next to the check digit."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def impb_number(mailer_id, service_type, serial):
    body = ("92" if len(mailer_id) == 9 else "93") + service_type + mailer_id + serial
    return body + check_digit(body)


def grouped(number):
    return " ".join(number[i:i + 4] for i in range(0, len(number), 4))


class Result:
    def __init__(self, done):
        self.returncode = done.returncode
        self.stdout = done.stdout.decode("utf-8")
        self.stderr = done.stderr.decode("utf-8")


def symbols_in_pgm(path, min_bars=40, min_rows=None):
    """The bar symbols of a rendered page: clusters of at least `min_bars`
    dark bars that stand unchanged over at least `min_rows` rows. Each is
    (rows, first x, runs as alternating dark/light widths, light pixels
    before and after it on its rows up to the nearest dark pixel)."""
    with open(path, "rb") as pgm:
        data = pgm.read()
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    dark = bytes(1 if v < 128 else 0 for v in range(256))
    rows = [pixels[y * width:(y + 1) * width].translate(dark) for y in range(height)]
    max_gap = RENDER_DPI * 90 // 1000  # wider than four of the widest modules
    seen = {}
    for y, row in enumerate(rows):
        bars = [(m.start(), m.end()) for m in re.finditer(b"\x01+", row)]
        cluster = []
        for bar in bars + [None]:
            if bar is not None and cluster and bar[0] - cluster[-1][1] <= max_gap:
                cluster.append(bar)
                continue
            if len(cluster) >= min_bars:
                seen.setdefault(tuple(cluster), []).append(y)
            cluster = [bar] if bar is not None else []
    found = []
    for cluster, ys in seen.items():
        if len(ys) < min_rows or ys[-1] - ys[0] + 1 != len(ys):
            continue
        runs = []
        for (start, end), following in zip(cluster, list(cluster[1:]) + [None]):
            runs.append(end - start)
            if following:
                runs.append(following[0] - end)
        left, right = cluster[0][0], cluster[-1][1]
        before = min(left - (rows[y].rfind(b"\x01", 0, left) + 1) for y in ys)
        after = min((rows[y].find(b"\x01", right) if rows[y].find(b"\x01", right) >= 0
                     else width) - right for y in ys)
        found.append((ys, left, runs, before, after))
    return sorted(found, key=lambda s: s[0][0])


class ImpbCommands(SettingsFolderTest):
    SETTINGS = BARCODE_MODE

    def settings_text(self):
        with open(self.path("vell3.ini"), encoding="utf-8") as settings:
            return settings.read()

    def cli(self, *args):
        return Result(subprocess.run(
            [CLI, "--program-folder", self.dir.name, "--settings", self.path("vell3.ini"), *args],
            capture_output=True))

    def print_mailer(self, *args):
        result = self.cli("print", "--pdf", self.path("m.pdf"), *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def log_numbers(self):
        return [r["MAILERNUM"] for r in DBF(self.path("Reports", "report3.dbf"),
                                           encoding="cp437", char_decode_errors="strict")]

    def render(self, pdf, dpi, gray=False, page=1):
        out = self.path("page-%d-%d" % (dpi, page))
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray" if gray else "-png", "-singlefile",
                        "-f", str(page), "-l", str(page), pdf, out], check=True)
        return out + (".pgm" if gray else ".png")

    def zbar(self, image):
        """Each symbol zbarimg reads: (data, read as GS1-128)."""
        done = subprocess.run(["zbarimg", "--xml", "-q", "-Scode128.enable", image],
                              capture_output=True, check=False)
        found = []
        for symbol in re.finditer(rb"<symbol ([^>]*)>.*?<data[^>]*><!\[CDATA\[(.*?)\]\]></data>",
                                  done.stdout, re.S):
            data = symbol.group(2)
            if b"format='base64'" in symbol.group(0):
                data = base64.b64decode(data)
            found.append((data.decode("ascii"), b"modifiers='GS1'" in symbol.group(1)))
        return found

    def pdf_text(self, pdf):
        return subprocess.run(["pdftotext", pdf, "-"], capture_output=True,
                              check=True).stdout.decode("utf-8")

    def zint_modules(self, data):
        """The modules zint draws for GS1-128 data ("[420]62704[92]07..."), as
        a text of 1 (bar) and 0 (space)."""
        # --dump prints the modules in hex groups, the last one maybe a nibble.
        dump = subprocess.run(["zint", "-b", "16", "--gs1", "-d", data, "--dump"],
                              capture_output=True, check=True).stdout.decode().split()
        return "".join(format(int(group, 16), "0%db" % (4 * len(group)))
                       for group in dump).rstrip("0")

    def assert_symbols_in_guidance(self, pdf, expected_large_modules, page=1, zint_data=None):
        """Two symbols (the large and the small one) drawn dot for dot: every
        bar and space a whole number of 1 to 4 modules, the module 13 to 21
        mils, quiet zones of ten modules, the large bars 0.75 inch high."""
        symbols = symbols_in_pgm(self.render(pdf, RENDER_DPI, gray=True, page=page),
                                 min_rows=RENDER_DPI * 3 // 10)
        self.assertEqual(len(symbols), 2, [(s[0][0], len(s[0]), s[1]) for s in symbols])
        heights = []
        for rows, left, runs, before, after in symbols:
            module = min(runs)
            self.assertTrue(13 <= module * 1000 / RENDER_DPI <= 21, module)
            self.assertTrue(all(r % module == 0 and 1 <= r // module <= 4 for r in runs), runs)
            # Start character (11 modules) ... stop (13): the modules between
            # the quiet zones.
            self.assertEqual(sum(runs) // module, expected_large_modules)
            self.assertGreaterEqual(before, 10 * module)
            self.assertGreaterEqual(after, 10 * module)
            heights.append(len(rows))
            if zint_data:
                # The symbol stands at 180 degrees on the sheet: read from
                # the right it is the symbol zint draws, module for module.
                modules = "".join(("1" if i % 2 == 0 else "0") * (r // module)
                                  for i, r in enumerate(runs))
                self.assertEqual(modules[::-1], self.zint_modules(zint_data))
        self.assertGreaterEqual(max(heights), RENDER_DPI * 750 // 1000)

    # print in barcode mode -------------------------------------------------

    def test_barcode_mode_prints_a_scannable_label_routed_to_the_recipient(self):
        # The wider ZIP+4 symbol covers long sender lines: they must not reach
        # into its bars or quiet zones.
        long_sender = BARCODE_MODE.replace(
            "Line1=Ambervale Supply Co\n", "Line1=Ambervale Supply Company Incorporated West\n"
            "Line2=1234 Industrial Parkway Suite 5678\n")
        cases = [("62704", "42062704", BARCODE_MODE),
                 ("02134-1234", "420021341234", long_sender)]
        for zip_code, routing, settings in cases:
            with self.subTest(zip=zip_code):
                self.write_settings(settings)
                if os.path.exists(self.path("Reports")):
                    os.remove(self.path("Reports", "report3.dbf"))
                result = self.print_mailer("--line", "John Smith", "--city", "Springfield",
                                           "--state", "IL", "--zip", zip_code)
                number = "9207190235890900038403"
                self.assertEqual(result.stdout, grouped(number) + "\n")
                self.assertEqual(self.settings_value("IMpbSerial"), "0003840")
                self.assertEqual(self.log_numbers(), [number])
                for dpi in (300, 600):
                    self.assertEqual(set(self.zbar(self.render(self.path("m.pdf"), dpi))),
                                     {(routing + GS + number, True)}, dpi)
                text = self.pdf_text(self.path("m.pdf"))
                self.assertIn(grouped(number), text)
                self.assertIn("USPS CERTIFIED MAIL", text)
                self.assertNotIn(routing, text.replace(" ", ""))
                # FNC1, routing, FNC1, 22 digits, check: in code set C pairs.
                characters = 1 + 1 + len(routing) // 2 + 1 + 11 + 1
                self.assert_symbols_in_guidance(
                    self.path("m.pdf"), characters * 11 + 13,
                    zint_data="[420]%s[92]%s" % (zip_code.replace("-", ""), number[2:]))

    def test_barcode_mode_at_other_printer_resolutions(self):
        for dpi in ("300", "600", "1200"):
            with self.subTest(dpi=dpi):
                self.write_settings(BARCODE_MODE)
                result = self.cli("print", "--pdf", self.path("m.pdf"), "--dpi", dpi, "--zip",
                                  "62704")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(set(self.zbar(self.render(self.path("m.pdf"), 600))),
                                 {("42062704" + GS + "9207190235890900038403", True)})

    def test_barcode_mode_refusals_print_nothing_and_keep_the_settings(self):
        not_set_up = ("You can not print an IMpb label without a USPS Mailer ID and a service "
                      "type code.\n\nPlease enter in your Mailer ID and the service type code "
                      "(STC) of your labels, and try again.\n")
        cases = [
            (BARCODE_MODE.replace("MailerID=902358909\n", ""), "62704", not_set_up),
            (BARCODE_MODE.replace("ServiceType=071\n", ""), "62704", not_set_up),
            (BARCODE_MODE, "", "The recipient has no ZIP code: the IMpb barcode carries it.\n\n"
             "Please enter the ZIP code, and try again.\n"),
            (BARCODE_MODE, "6270", 'The ZIP code "6270" of the recipient is not 5 digits or '
             "ZIP+4: the IMpb barcode carries it.\n\nPlease correct the ZIP code, and try "
             "again.\n"),
            (BARCODE_MODE, "62704 --dpi 80", "An IMpb barcode cannot be printed at 80 dots per "
             "inch: no whole number of dots gives its narrow bar a width of 13 to 21 thousandths "
             "of an inch.\n"),
        ]
        for settings, zip_code, message in cases:
            with self.subTest(message=message, zip=zip_code):
                self.write_settings(settings)
                before = self.settings_text()
                result = self.cli("print", "--pdf", self.path("m.pdf"), "--zip",
                                  *(zip_code.split(" ") if zip_code else [zip_code]))
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", message))
                self.assertFalse(os.path.exists(self.path("m.pdf")))
                self.assertFalse(os.path.exists(self.path("Reports", "report3.dbf")) and
                                 self.log_numbers())
                self.assertEqual(self.settings_text(), before)

    def test_the_last_serial_is_never_wrapped(self):
        self.write_settings(BARCODE_MODE.replace("IMpbSerial=0003839", "IMpbSerial=9999999"))
        before = self.settings_text()
        result = self.cli("print", "--pdf", self.path("m.pdf"), "--zip", "62704")
        self.assertEqual(result.returncode, 1)
        self.assertIn("used up", result.stderr)
        self.assertFalse(os.path.exists(self.path("m.pdf")))
        self.assertEqual(self.settings_text(), before)

    def test_massprint_routes_each_label_and_stops_at_a_recipient_without_zip(self):
        with open(self.path("people.txt"), "w", encoding="utf-8") as people:
            people.write('"Ann Lee","1 Main St","","","Dayton","OH","45402"\n'
                         '"Bob Ray","2 Elm St","","","Springfield","IL","62704-1234"\n'
                         '"Cy Doe","3 Oak St","","","Nowhere","OH",""\n'
                         '"Dee Fox","4 Ash St","","","Dayton","OH","45402"\n')
        database = self.path("people.dbf")
        self.assertEqual(self.cli("import", self.path("people.txt"), database).returncode, 0)
        result = self.cli("massprint", database, "--pdf", self.path("mp.pdf"))
        numbers = [impb_number("902358909", "071", s) for s in ("0003840", "0003841")]
        self.assertEqual((result.returncode, result.stdout),
                         (1, "".join(grouped(n) + "\n" for n in numbers)))
        self.assertEqual(result.stderr, "The recipient has no ZIP code: the IMpb barcode "
                         "carries it.\n\nPlease enter the ZIP code, and try again.\n")
        self.assertEqual(self.settings_value("IMpbSerial"), "0003841")
        self.assertEqual(self.log_numbers(), numbers)
        for page, routing in ((1, "42045402"), (2, "420627041234")):
            self.assertEqual(set(self.zbar(self.render(self.path("mp.pdf"), 300, page=page))),
                             {(routing + GS + numbers[page - 1], True)})

    # print in pre-printed mode ---------------------------------------------

    def test_pre_printed_mode_follows_the_form_numbers_both_ways(self):
        self.print_mailer_as(PRE_PRINTED, ["9589071052700123456798", "9589071052700123456804"])
        self.print_mailer_as(PRE_PRINTED + "Increment=0\n",
                             ["9589071052700123456774", "9589071052700123456767"])

    def print_mailer_as(self, settings, numbers):
        self.write_settings(settings)
        if os.path.exists(self.path("Reports")):
            os.remove(self.path("Reports", "report3.dbf"))
        for number in numbers:
            self.assertEqual(number[-1], check_digit(number[:-1]))
            result = self.print_mailer("--zip", "62704")
            self.assertEqual(result.stdout, grouped(number) + "\n")
            self.assertEqual(self.settings_value("MailerNum"), number)
            # No symbol of the program's own: the form carries it.
            self.assertEqual(self.zbar(self.render(self.path("m.pdf"), 300)), [])
            self.assertIn(grouped(number), self.pdf_text(self.path("m.pdf")))
        self.assertEqual(self.log_numbers(), numbers)

    def test_pre_printed_mode_refuses_a_form_number_with_a_wrong_check_digit(self):
        self.write_settings(PRE_PRINTED.replace("56781", "56782"))
        before = self.settings_text()
        result = self.cli("print", "--pdf", self.path("m.pdf"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("MailerNum=9589071052700123456782", result.stderr)
        self.assertFalse(os.path.exists(self.path("m.pdf")))
        self.assertEqual(self.settings_text(), before)

    # barcodes --------------------------------------------------------------

    def test_barcodes_pre_prints_labels_without_routing(self):
        result = self.cli("barcodes", "--count", "2", "--pdf", self.path("l.pdf"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.split(), ["0003840", "0003841"])
        self.assertEqual(self.settings_value("IMpbSerial"), "0003841")
        self.assertEqual(self.settings_value("SerialNum"), "00000041")
        numbers = [impb_number("902358909", "071", serial) for serial in ("0003840", "0003841")]
        for page, number in enumerate(numbers, start=1):
            self.assertEqual(set(self.zbar(self.render(self.path("l.pdf"), 300, page=page))),
                             {(number, True)})
            # FNC1, 22 digits in pairs, check, then stop.
            self.assert_symbols_in_guidance(self.path("l.pdf"), (1 + 1 + 11 + 1) * 11 + 13,
                                            page=page, zint_data="[92]" + number[2:])
        self.assertFalse(os.path.exists(self.path("Reports", "report3.dbf")))

    def test_barcodes_take_a_serial_of_the_mailer_ids_length(self):
        result = self.cli("barcodes", "--count", "1", "--serial", "0000500", "--pdf",
                          self.path("l.pdf"))
        self.assertEqual((result.returncode, result.stdout), (0, "0000500\n"), result.stderr)
        self.assertEqual(self.settings_value("IMpbSerial"), "0000500")
        before = self.settings_text()
        result = self.cli("barcodes", "--count", "1", "--serial", "00000500", "--pdf",
                          self.path("x.pdf"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("IMpbSerial=00000500", result.stderr)
        self.assertFalse(os.path.exists(self.path("x.pdf")))
        self.assertEqual(self.settings_text(), before)

    # the log and the reports -------------------------------------------------

    def test_reports_show_every_number_grouped_beside_legacy_rows(self):
        legacy = SENDER + "[Values]\nCustID=12-345-6789\nSerialNum=00000041\n"
        self.write_settings(legacy)
        self.print_mailer("--line", "Legacy Row", "--zip", "97201")
        self.write_settings(BARCODE_MODE)
        self.print_mailer("--line", "Impb Row", "--zip", "62704")
        self.assertEqual(self.log_numbers(),
                         ["7112 3456 7890 0000 0423", "9207190235890900038403"])
        with open(self.path("Vell3.rav"), "wb") as out:
            with open(os.path.join(os.path.dirname(CLI), "Vell3.rav"), "rb") as definition:
                out.write(definition.read())
        for report in ("full", "short", "firm-book"):
            for sort in ("mailernum", "name", "date", "zip"):
                with self.subTest(report=report, sort=sort):
                    result = self.cli("report", report, "--sort", sort, "--pdf",
                                      self.path("r.pdf"))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    text = self.pdf_text(self.path("r.pdf"))
                    self.assertIn("9207 1902 3589 0900 0384 03", text)
                    self.assertIn("7112 3456 7890 0000 0423", text)
                    self.assertNotIn("9207190235890900038403", text)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
