"""Checks `vell3-cli report` end to end on a mailing log written by python-dbf,
its PDFs read back with pdftotext and pdffonts. Usage: cli_report_test.py VELL3_CLI"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import unittest
import zlib

import dbf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import TemporaryFolderTest, killed_at, traced_env  # noqa: E402

CLI = None

LOG_FIELDS = ("sentname0 C(30); sentname1 C(30); sentname2 C(30); sentname3 C(30); city C(35); "
              "state C(4); zip C(10); rdate D; mailernum C(25); postage C(15); certified C(15); "
              "restricted C(15); return C(15); total C(15); comments C(35); re C(25)")

# (name, zip, date, serial, postage, restricted, total) in the order printed.
MAILERS = [
    ("Carter Hale", "02134", (2025, 12, 30), 3, "0.39", None, "4.64"),
    ("Abbot Inc", "80202", (2026, 1, 2), 5, "0.39", "3.50", "8.14"),
    ("Evans Bros", "73301", (2025, 12, 31), 1, "0.39", None, "4.64"),
    ("Duncan LLC", "12207", (2026, 1, 15), 4, "0.39", None, "4.64"),
    ("Baker Co", "98101", (2025, 11, 1), 2, "1.06", "3.50", "8.81"),
]

ORDERS = {
    None: [0, 1, 2, 3, 4],
    "mailernum": [2, 4, 0, 3, 1],
    "name": [1, 4, 0, 3, 2],
    "date": [4, 0, 2, 1, 3],
    "zip": [0, 3, 2, 1, 4],
}


def money(text):
    """A fee as the window shows it: right-aligned by leading blanks."""
    return " " if text is None else " " * 6 + text


def grouped(serial):
    digits = "7112345678%010d" % serial
    return " ".join(digits[i:i + 4] for i in range(0, 20, 4))


class ReportCommand(TemporaryFolderTest):
    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.dir.name, "program")
        os.makedirs(os.path.join(self.folder, "Reports"))
        shutil.copy(os.path.join(os.path.dirname(CLI), "Vell3.rav"), self.folder)
        self.log = os.path.join(self.folder, "Reports", "report3.dbf")

    def write_log(self, mailers):
        table = dbf.Table(self.log, LOG_FIELDS, dbf_type="db3", codepage="cp437")
        table.open(dbf.READ_WRITE)
        for name, zipcode, date, serial, postage, restricted, total in mailers:
            table.append({"sentname0": name, "city": "Town", "state": "ST", "zip": zipcode,
                          "rdate": dbf.Date(*date), "mailernum": grouped(serial),
                          "postage": money(postage), "certified": money("2.40"),
                          "restricted": money(restricted), "return": money("1.85"),
                          "total": money(total)})
        table.close()

    def run_cli(self, *args):
        done = subprocess.run([CLI, "--program-folder", self.folder, "--settings",
                               os.path.join(self.dir.name, "vell3.ini"), "report", *args],
                              capture_output=True, text=True)
        return done

    def pdf(self, *args):
        out = os.path.join(self.dir.name, "out.pdf")
        done = self.run_cli(*args, "--pdf", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        return out, done.stdout

    def test_every_order_every_report(self):
        self.write_log(MAILERS)
        for report in ("short", "full", "firm-book"):
            for sort, order in ORDERS.items():
                with self.subTest(report=report, sort=sort):
                    out, _ = self.pdf(report, *(["--sort", sort] if sort else []))
                    text = subprocess.run(["pdftotext", "-layout", out, "-"], capture_output=True,
                                          text=True, check=True).stdout
                    positions = [text.find(MAILERS[i][0]) for i in order]
                    self.assertNotIn(-1, positions, text)
                    self.assertEqual(positions, sorted(positions), text)
                    self.assertIn("Date Printed: ", text)
                    self.assertIn("Page 1 of 1", text)
        for index in ("mailernum.MDX", "name.MDX", "rdate.MDX", "zip.MDX"):
            self.assertTrue(os.path.exists(os.path.join(self.folder, "Reports", index)), index)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Reports", "report3.@S@")))

    def test_totals_and_embedded_fonts(self):
        self.write_log(MAILERS)
        out, stdout = self.pdf("short")
        self.assertEqual(stdout, "1 page\n")
        text = subprocess.run(["pdftotext", "-layout", out, "-"], capture_output=True, text=True,
                              check=True).stdout
        summary = text[text.index("Summary"):]
        for label, value in (("Mailers:", "5"), ("Postage:", "2.62"), ("Certified Fees:", "12.00"),
                             ("Return Receipt Fees:", "9.25"),
                             ("Restricted Delivery Fees:", "7.00"), ("Total Fees:", "30.87")):
            line = next(l for l in summary.splitlines() if label in l)
            self.assertEqual(line.split()[-1], value, line)
        fonts = subprocess.run(["pdffonts", out], capture_output=True, text=True,
                               check=True).stdout.splitlines()[2:]
        self.assertTrue(fonts)
        for line in fonts:
            # name type encoding emb sub uni object ID: embedded, as subsets, with
            # their text.
            self.assertEqual(line.split()[-5:-2], ["yes", "yes", "yes"], line)

        # Each text is shown with one operator, not one a glyph: at most one for
        # each of the header's 8 texts, 5 a row, the footer's 2 and the
        # summary's 13 (texts on one line may share an operator).
        with open(out, "rb") as f:
            document = f.read()
        shows = 0
        for stream in re.findall(rb"stream\r?\n(.*?)\r?\nendstream", document, re.S):
            try:
                content = zlib.decompress(stream)
            except zlib.error:
                continue
            if b"BT" in content:
                shows += len(re.findall(rb"\bT[jJ]\b", content))
        self.assertGreater(shows, 0)
        self.assertLessEqual(shows, 8 + 5 * 5 + 2 + 13)

    def test_many_rows_break_into_numbered_pages(self):
        self.write_log([(("Name %03d" % i),) + MAILERS[0][1:] for i in range(100)])
        out, stdout = self.pdf("short", "--sort", "name")
        self.assertEqual(stdout, "3 pages\n")
        text = subprocess.run(["pdftotext", "-layout", out, "-"], capture_output=True, text=True,
                              check=True).stdout
        for page in (1, 2, 3):
            self.assertIn("Page %d of 3" % page, text)
        positions = [text.find("Name %03d" % i) for i in range(100)]
        self.assertEqual(positions, sorted(positions))
        self.assertNotIn(-1, positions)

    def test_desks_reporting_by_name_at_once_each_get_every_row(self):
        """Each report by name builds the name index beside the shared log:
        desks reporting at the same moment must neither take the index away
        from under each other nor read one half written. The race is short,
        so it is run several times over a log long enough to overlap."""
        rows = 3000
        self.write_log([(("Name %04d" % i),) + MAILERS[i % 5][1:] for i in range(rows)])
        desks = 6
        for round_number in range(6):
            with self.subTest(round=round_number):
                outs = [os.path.join(self.dir.name, "desk%d.pdf" % d) for d in range(desks)]
                running = [subprocess.Popen(
                    [CLI, "--program-folder", self.folder, "--settings",
                     os.path.join(self.dir.name, "vell3.ini"), "report", "short", "--sort",
                     "name", "--pdf", out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                    text=True) for out in outs]
                results = [(p.wait(), p.stderr.read()) for p in running]
                for p in running:
                    p.stderr.close()
                self.assertEqual(results, [(0, "")] * desks)
                for out in outs:
                    text = subprocess.run(["pdftotext", out, "-"], capture_output=True,
                                          text=True, check=True).stdout
                    names = re.findall(r"^Name \d{4}$", text, re.M)
                    self.assertEqual(names, ["Name %04d" % i for i in range(rows)])
                    os.remove(out)
        self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "Reports"))),
                         ["name.MDX", "report3.dbf"])

    def test_empty_log(self):
        self.write_log([])
        done = self.run_cli("short", "--pdf", os.path.join(self.dir.name, "x.pdf"))
        self.assertEqual((done.returncode, done.stderr), (1, "Report is empty.\n"))
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "x.pdf")))

    def test_missing_and_damaged_definitions(self):
        self.write_log(MAILERS)
        rav = os.path.join(self.folder, "Vell3.rav")
        with open(rav, "w", encoding="utf-8") as f:
            f.write('{\n  "format": "Vell3 reports 1",\n  "reports": {,}\n}\n')
        done = self.run_cli("full", "--pdf", os.path.join(self.dir.name, "x.pdf"))
        self.assertEqual(done.returncode, 1)
        self.assertIn('The report definition file "%s" cannot be used:\n' % rav, done.stderr)
        self.assertIn("at line 3, column 16.", done.stderr)
        os.remove(rav)
        done = self.run_cli("full", "--pdf", os.path.join(self.dir.name, "x.pdf"))
        self.assertEqual((done.returncode, done.stderr),
                         (1, 'The following reporting project does not exist:\n"%s"\n' % rav))
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "x.pdf")))

    def start_report(self, out, limit=None, kill_at=None, ignore_size_signal=False):
        """vell3-cli report short --pdf OUT as a child of its own, under a file-size limit
        or killed at the Nth call of a system call (strace's fault injection)."""
        def limited():
            if limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            if ignore_size_signal:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        command = [CLI, "--program-folder", self.folder, "--settings",
                   os.path.join(self.dir.name, "vell3.ini"), "report", "short", "--pdf", out]
        env = dict(os.environ)
        if kill_at is not None:
            env = traced_env(env)
            command = killed_at(*kill_at) + command
        return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, preexec_fn=limited, env=env)

    def assert_whole_report(self, path):
        with open(path, "rb") as f:
            content = f.read()
        self.assertTrue(content.startswith(b"%PDF-") and content.endswith(b"%%EOF\n"),
                        "a part of a report: " + path)
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertRegex(info.stdout, r"\nPages:\s+112\n")

    def assert_left_whole(self, folder, out, earlier):
        """The target holds the earlier file (or none) or, when the kill came after it was
        put in place, the whole new one; nothing in the folder is a part of a report (a new
        file not yet renamed in may stay beside the target, whole)."""
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                kept = path == out and f.read() == earlier
            if not kept:
                self.assert_whole_report(path)
            if path != out:
                os.remove(path)

    def kill_at_every(self, call, folder, out, earlier):
        """Kills the report at each call of the system call in turn, until a run gets
        through; returns how many runs were killed."""
        for n in range(1, 100):
            child = self.start_report(out, kill_at=(call, n))
            _, stderr = child.communicate()
            if child.returncode == 0:
                return n - 1
            self.assertEqual(child.returncode, -signal.SIGKILL, stderr)
            self.assert_left_whole(folder, out, earlier)
        self.fail("never got through")

    @unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
    def test_a_killed_or_cut_off_report_leaves_the_earlier_file_whole(self):
        # Long enough that the file is written in more than one piece.
        self.write_log([("Name %05d" % i,) + MAILERS[i % 5][1:] for i in range(5000)])
        folder = os.path.join(self.dir.name, "out")
        os.makedirs(folder)
        out = os.path.join(folder, "report.pdf")

        # Killed at every write (the pages, then the end of the file) and at
        # every link and rename that puts the new file in place.
        for earlier in (None, "a report"):
            if earlier is not None:
                done = self.start_report(out)
                stdout, stderr = done.communicate()
                self.assertEqual((done.returncode, stdout), (0, "112 pages\n"), stderr)
                with open(out, "rb") as f:
                    earlier = f.read()
            # Without an earlier file the new one is linked in, not renamed.
            for call in ("write", "linkat") + (("rename",) if earlier else ()):
                with self.subTest(call=call, earlier=earlier is not None):
                    killed = self.kill_at_every(call, folder, out, earlier)
                    # The pages go out in pieces: some kills cut the file.
                    self.assertGreaterEqual(killed, 2 if call == "write" else 1)
                    # The run that got through replaced the file whole.
                    self.assert_whole_report(out)
                    if earlier is None:
                        os.remove(out)
                    else:
                        with open(out, "wb") as f:
                            f.write(earlier)

        # A file system that fills up half-way (the file-size limit): the
        # program dies of the signal or, with the signal ignored, its write
        # comes up short and it says so. Either way the earlier file stays.
        for ignored in (False, True):
            with self.subTest(size_signal_ignored=ignored):
                cut = self.start_report(out, limit=len(earlier) // 2, ignore_size_signal=ignored)
                _, stderr = cut.communicate()
                if ignored or cut.returncode != -signal.SIGXFSZ:
                    self.assertEqual((cut.returncode, stderr),
                                     (1, 'Cannot write the file "%s": File too large\n' % out))
                self.assert_left_whole(folder, out, earlier)
                with open(out, "rb") as f:
                    self.assertTrue(f.read() == earlier, "the earlier report was changed")

    def test_only_a_regular_file_is_replaced(self):
        self.write_log(MAILERS)
        folder = os.path.join(self.dir.name, "out")
        os.makedirs(folder)
        # A link is followed to its file, which gets the report; the link stays.
        target = os.path.join(folder, "real.pdf")
        with open(target, "w") as f:
            f.write("earlier")
        os.symlink("real.pdf", os.path.join(folder, "link.pdf"))
        done = self.run_cli("short", "--pdf", os.path.join(folder, "link.pdf"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.islink(os.path.join(folder, "link.pdf")))
        with open(target, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")
        # A device or a folder at the path is refused, and stays what it was.
        for path in ("/dev/null", folder):
            with self.subTest(path=path):
                before = os.stat(path)
                done = self.run_cli("short", "--pdf", path)
                self.assertEqual((done.returncode, done.stderr),
                                 (1, 'Cannot write the file "%s": not a regular file\n' % path))
                after = os.stat(path)
                self.assertEqual((after.st_mode, after.st_ino, after.st_rdev),
                                 (before.st_mode, before.st_ino, before.st_rdev))

    def test_bad_usage(self):
        for args in ([], ["weekly"], ["short", "--sort", "city"], ["short", "--pdf"]):
            with self.subTest(args=args):
                self.assertEqual(self.run_cli(*args).returncode, 2)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
