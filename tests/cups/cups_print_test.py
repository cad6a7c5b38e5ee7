"""Prints a mailer with `vell3-cli print` through the tests' CUPS queue (no
--pdf) and reads back the PDF that cups-pdf wrote: both Code 128 symbols scan
with zbarimg, and the mailing log holds the row. A report of the log goes
through the queue as the print job "ReportPrinter Report". A queue that
refuses jobs (cupsreject) is a failure that logs nothing and uses up the
number; a paused queue (cupsdisable) that takes the job is none.
Usage: cups_print_test.py VELL3_CLI CUPS_OUT_DIR (CUPS_SERVER set)"""
import os
import shutil
import subprocess
import sys
import time
import unittest

from dbfread import DBF

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import SettingsFolderTest  # noqa: E402

CLI = None
OUT = None
SETTINGS = ("[YourAddress]\nLine1=Ambervale Supply Co\nCity=Portland\nState=OR\nZip=97201\n"
            "[Values]\nCustID=12-345-6789\nSerialNum=00000041\n")
LABEL = "71123456789000000423"


def pdfs():
    return {name: os.stat(os.path.join(OUT, name)).st_mtime_ns
            for name in os.listdir(OUT) if name.endswith(".pdf")}


def wait_for_new_pdf(before, timeout=90):
    """The path of a PDF that was not there (or changed) before, once it has
    stopped growing."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        new = [name for name, mtime in pdfs().items() if before.get(name) != mtime]
        if new:
            path = os.path.join(OUT, new[0])
            size = -1
            while time.monotonic() < deadline:
                now = os.path.getsize(path)
                if now == size and now > 0:
                    return path
                size = now
                time.sleep(0.5)
        time.sleep(0.25)
    return None


def queue():
    """The default printer of the tests' scheduler."""
    answer = subprocess.run(["lpstat", "-d"], capture_output=True, text=True, check=True).stdout
    return answer.strip().split(":")[-1].strip()


class CupsPrint(SettingsFolderTest):
    SETTINGS = SETTINGS

    def symbols_in_band(self, pdf, top, height):
        png = self.path("band-%d" % top)
        subprocess.run(["pdftoppm", "-r", "300", "-png", "-singlefile", "-y", str(top), "-H",
                        str(height), "-W", "2550", pdf, png], check=True)
        scan = subprocess.run(["zbarimg", "-q", "--raw", "-Scode128.enable", png + ".png"],
                              capture_output=True)
        return scan.stdout.decode().split()

    def test_a_mailer_through_the_queue(self):
        self.assertTrue(os.environ.get("CUPS_SERVER"))
        before = pdfs()
        done = subprocess.run([CLI, "--program-folder", self.dir.name, "--settings",
                               self.path("vell3.ini"), "print", "--line", "john smith",
                               "--city", "Boston", "--state", "MA", "--zip", "02134-1234"],
                              capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stdout.decode(), "7112 3456 7890 0000 0423\n")
        pdf = wait_for_new_pdf(before)
        self.assertIsNotNone(pdf, "cups-pdf wrote no PDF into " + OUT)
        pages = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
        self.assertRegex(pages, r"Pages:\s+1\n")
        # zbar reports two equal symbols of one image as one: the small one
        # lies above 3.3 inches, the large one below.
        self.assertEqual(self.symbols_in_band(pdf, 0, 990), [LABEL])
        self.assertEqual(self.symbols_in_band(pdf, 990, 3300 - 990), [LABEL])
        rows = list(DBF(self.path("Reports", "report3.dbf"), encoding="cp437"))
        self.assertEqual([(r["SENTNAME0"], r["MAILERNUM"]) for r in rows],
                         [("john smith", "7112 3456 7890 0000 0423")])


    def settings_value(self, key):
        with open(self.path("vell3.ini"), encoding="utf-8") as settings:
            for line in settings.read().splitlines():
                if line.startswith(key + "="):
                    return line[len(key) + 1:]
        return None

    def logged(self):
        log = self.path("Reports", "report3.dbf")
        if not os.path.exists(log):
            return []
        return [r["MAILERNUM"] for r in DBF(log, encoding="cp437")]

    def test_a_queue_that_refuses_jobs_is_a_failure(self):
        name = queue()
        cli = [CLI, "--program-folder", self.dir.name, "--settings", self.path("vell3.ini")]
        with open(self.path("people.txt"), "w", encoding="utf-8") as people:
            people.write('"Ann Lee","1 Main St","","","Dayton","OH","45402"\n'
                         '"Bob Roe","1 Main St","","","Dayton","OH","45402"\n')
        done = subprocess.run(cli + ["import", self.path("people.txt"), self.path("p.dbf")],
                              capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        subprocess.run(["cupsreject", name], check=True)
        try:
            refused = 'Unable to print on the printer "%s": Destination "%s" is not accepting ' \
                      "jobs.\n" % (name, name)
            done = subprocess.run(cli + ["print", "--line", "john smith"], capture_output=True)
            self.assertEqual((done.returncode, done.stdout.decode(), done.stderr.decode()),
                             (1, "", refused))
            # Not logged, and the number is used up: never printed again.
            self.assertEqual(self.logged(), [])
            self.assertEqual(self.settings_value("SerialNum"), "00000042")
            done = subprocess.run(cli + ["massprint", self.path("p.dbf")], capture_output=True)
            self.assertEqual((done.returncode, done.stdout.decode(), done.stderr.decode()),
                             (1, "", refused))
            self.assertEqual(self.logged(), [])
            self.assertEqual(self.settings_value("SerialNum"), "00000043")
        finally:
            subprocess.run(["cupsaccept", name], check=True)
        before = pdfs()
        done = subprocess.run(cli + ["print", "--line", "john smith"], capture_output=True)
        self.assertEqual((done.returncode, done.stdout.decode()),
                         (0, "7112 3456 7890 0000 0447\n"), done.stderr.decode())
        self.assertEqual(self.logged(), ["7112 3456 7890 0000 0447"])
        self.assertIsNotNone(wait_for_new_pdf(before), "the accepted job was not printed")

    def test_a_paused_queue_that_takes_the_job_is_no_failure(self):
        name = queue()
        before = pdfs()
        subprocess.run(["cupsdisable", name], check=True)
        try:
            done = subprocess.run([CLI, "--program-folder", self.dir.name, "--settings",
                                   self.path("vell3.ini"), "print", "--line", "john smith"],
                                  capture_output=True)
            self.assertEqual((done.returncode, done.stdout.decode(), done.stderr.decode()),
                             (0, "7112 3456 7890 0000 0423\n", ""))
            self.assertEqual(self.logged(), ["7112 3456 7890 0000 0423"])
            # Held in the queue while the printer is paused.
            time.sleep(2)
            self.assertEqual(pdfs(), before)
        finally:
            subprocess.run(["cupsenable", name], check=True)
        self.assertIsNotNone(wait_for_new_pdf(before), "the queued job was not printed")

    def test_a_report_through_the_queue(self):
        # The report definitions ship beside the tool.
        shutil.copy(os.path.join(os.path.dirname(CLI), "Vell3.rav"), self.dir.name)
        cli = [CLI, "--program-folder", self.dir.name, "--settings", self.path("vell3.ini")]
        done = subprocess.run(cli + ["print", "--pdf", self.path("m.pdf"), "--line", "Ann Lee"],
                              capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        before = pdfs()
        done = subprocess.run(cli + ["report", "short"], capture_output=True)
        self.assertEqual((done.returncode, done.stdout.decode(), done.stderr.decode()),
                         (0, "1 page\n", ""))
        pdf = wait_for_new_pdf(before)
        self.assertIsNotNone(pdf, "cups-pdf wrote no PDF into " + OUT)
        self.assertIn("ReportPrinter_Report", os.path.basename(pdf))
        info = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
        self.assertRegex(info, r"Pages:\s+1\n")
        self.assertRegex(info, r"Page size:\s+612 x 792 pts")

if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    OUT = sys.argv.pop(1)
    unittest.main()
