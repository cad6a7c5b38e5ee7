"""vell3-cli print and massprint into a PDF, killed at each write, flush and
rename they make (strace's fault injection): whatever moment the kill hits,
the log holds a row only for a mailer whose page was written, every row is
whole (dbfread reads the log), and the next print takes a number that no
page and no row holds yet.
Usage: print_killed_cli_test.py VELL3_CLI"""
import os
import shutil
import signal
import subprocess
import sys
import unittest

import dbf
from dbfread import DBF

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import (TemporaryFolderTest, count_calls, kill_points, killed_at,  # noqa: E402
                           traced_env)

CLI = None
SETTINGS = ("[YourAddress]\nLine1=Ambervale Supply Co\nCity=Portland\nState=OR\nZip=97201\n"
            "[Values]\nCustID=12-345-6789\nSerialNum=00000041\nShowMailerBeforePrint=0\n")
PEOPLE = [
    ("Ann Lee\r\n1 Main St", "Dayton", "OH", "45402"),
    ("Bob Roe\r\n2 Oak Ave", "Akron", "OH", "44301-1234"),
    ("Cy Poe\r\n9 Pine Rd", "Toledo", "OH", "43604"),
]
CALLS = ("write", "pwrite64", "fsync", "fdatasync", "rename", "ftruncate")


def serial_of(grouped):
    digits = grouped.replace(" ", "")
    return digits[11:19]


class PrintRunKilled(TemporaryFolderTest):
    def setUp(self):
        super().setUp()
        self.original = os.path.join(self.dir.name, "original")
        os.makedirs(self.original)
        with open(os.path.join(self.original, "vell3.ini"), "w", encoding="utf-8") as out:
            out.write(SETTINGS)
        table = dbf.Table(os.path.join(self.original, "people.dbf"),
                          "address M; city C(20); state C(4); zip C(10)", dbf_type="db3",
                          codepage="cp437")
        table.open(dbf.READ_WRITE)
        for row in PEOPLE:
            table.append(row)
        table.close()
        # One mailer printed and logged before, so that the log exists.
        self.assertEqual(self.run_cli(self.original, self.print_args(self.original, "before"))
                         .returncode, 0)

    @staticmethod
    def print_args(folder, name):
        return ["print", "--pdf", os.path.join(folder, name + ".pdf"), "--zip", "62704"]

    @staticmethod
    def massprint_args(folder, name):
        return ["massprint", os.path.join(folder, "people.dbf"), "--pdf",
                os.path.join(folder, name + ".pdf")]

    @staticmethod
    def command(folder, args):
        return [CLI, "--program-folder", folder, "--settings",
                os.path.join(folder, "vell3.ini"), *args]

    def run_cli(self, folder, args, kill=None):
        if kill is None:
            return subprocess.run(self.command(folder, args), capture_output=True)
        return subprocess.run([*killed_at(*kill), *self.command(folder, args)],
                              capture_output=True, env=traced_env())

    def counted_calls(self, args_of):
        folder = os.path.join(self.dir.name, "counting")
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.original, folder)
        done, counts = count_calls(self.command(folder, args_of(folder, "run")), CALLS,
                                   os.path.join(self.dir.name, "trace"))
        self.assertEqual(done.returncode, 0, done.stderr)
        return counts

    @staticmethod
    def logged(folder):
        return [row["MAILERNUM"] for row in
                DBF(os.path.join(folder, "Reports", "report3.dbf"), encoding="cp437",
                    char_decode_errors="strict", load=True).records]

    @staticmethod
    def page_text(pdf):
        if not os.path.exists(pdf):
            return ""
        done = subprocess.run(["pdftotext", pdf, "-"], capture_output=True)
        return done.stdout.decode() if done.returncode == 0 else ""

    def check_after_kill(self, folder, killed_pdf):
        rows = self.logged(folder)
        self.assertEqual(len(rows), len(set(rows)), rows)
        pages = self.page_text(os.path.join(folder, "before.pdf")) + self.page_text(killed_pdf)
        for number in rows:
            self.assertIn(number, pages, "a logged mailer without its page")
        # The next print takes a number beyond every page and row so far.
        after = self.run_cli(folder, self.print_args(folder, "after"))
        self.assertEqual(after.returncode, 0, after.stderr)
        new = self.logged(folder)[-1]
        self.assertNotIn(new, pages)
        self.assertGreater(serial_of(new), max(serial_of(n) for n in rows))
        return len(rows)

    @unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
    def test_a_killed_print_run_never_logs_a_missing_page_nor_reuses_a_number(self):
        for what, args_of in (("print", self.print_args), ("massprint", self.massprint_args)):
            counts = self.counted_calls(args_of)
            self.assertGreater(sum(counts.values()), 0)
            rows_seen = set()
            for call, n in kill_points(counts):
                with self.subTest(what=what, call=call, n=n):
                    work = os.path.join(self.dir.name, "work")
                    shutil.rmtree(work, ignore_errors=True)
                    shutil.copytree(self.original, work)
                    done = self.run_cli(work, args_of(work, "run"), kill=(call, n))
                    self.assertEqual(done.returncode, -signal.SIGKILL, done.stderr)
                    rows_seen.add(self.check_after_kill(work, os.path.join(work, "run.pdf")))
            # Kills landed before the run's rows and after some of them.
            self.assertIn(1, rows_seen, what)
            self.assertGreater(max(rows_seen), 1, what)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
