"""vell3-cli under the file-size limit, which fails a write as a full disk does
(for root too): the limit's signal does not end the program, a PDF that cannot
be written logs nothing, and a log row that cannot be written is told with the
mailer's number and leaves the log whole, as dbfread and python-dbf read it.
Usage: integrity_cli_test.py VELL3_CLI"""
import os
import resource
import struct
import subprocess
import sys
import unittest

import dbf
from dbfread import DBF

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import SettingsFolderTest  # noqa: E402

CLI = None
SETTINGS = ("[YourAddress]\nLine1=Ambervale Supply Co\nCity=Portland\nState=OR\nZip=97201\n"
            "[Values]\nCustID=12-345-6789\nSerialNum=00000041\n")


def file_size_limit(limit):
    # Python ignores SIGXFSZ itself; the child gets the signal's default back
    # (subprocess restores it), as a program started from a shell has it.
    return lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))


class UnderTheFileSizeLimit(SettingsFolderTest):
    SETTINGS = SETTINGS

    def cli(self, *args, limit=None):
        return subprocess.run(
            [CLI, "--program-folder", self.dir.name, "--settings", self.path("vell3.ini"), *args],
            capture_output=True, text=True,
            preexec_fn=file_size_limit(limit) if limit else None)

    def log(self):
        return self.path("Reports", "report3.dbf")

    def serial(self):
        return self.settings_value("SerialNum")

    def dbfread_count(self):
        table = DBF(self.log(), encoding="cp437", char_decode_errors="strict", load=True)
        return len(table.records) + len(table.deleted)

    def python_dbf_count(self):
        table = dbf.Table(self.log(), codepage="cp437")
        table.open(dbf.READ_ONLY)
        try:
            return len(table)
        finally:
            table.close()

    def grow_log(self, rows):
        """The log with its one row repeated until it holds `rows`."""
        with open(self.log(), "rb") as log:
            data = log.read()
        header, record = struct.unpack_from("<HH", data, 8)
        count = struct.unpack_from("<I", data, 4)[0]
        self.assertEqual(count, 1)
        row = data[header:header + record]
        grown = bytearray(data[:header]) + row * rows + b"\x1a"
        struct.pack_into("<I", grown, 4, rows)
        with open(self.log(), "wb") as log:
            log.write(grown)

    def test_a_pdf_that_cannot_be_written_is_told_and_not_logged(self):
        done = self.cli("print", "--pdf", self.path("m.pdf"), "--line", "Ann Lee", limit=4000)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertTrue(done.stderr.startswith("Unable to write to %s: " % self.path("m.pdf")),
                        done.stderr)
        self.assertFalse(os.path.exists(self.path("m.pdf")))
        self.assertEqual(self.dbfread_count(), 0)
        # The number is used: the next print does not hand it out again.
        self.assertEqual(self.serial(), "00000042")

    def test_a_log_row_that_cannot_be_written_is_told_with_the_mailers_number(self):
        done = self.cli("print", "--pdf", self.path("first.pdf"), "--line", "Ann Lee")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.grow_log(60)
        with open(self.log(), "rb") as log:
            before = log.read()
        # Room for the page (a PDF smaller than the log), none for the row.
        done = self.cli("print", "--pdf", self.path("m.pdf"), "--line", "Bob Roe",
                        limit=len(before) + 100)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, "7112 3456 7890 0000 0430\n")
        self.assertEqual(
            done.stderr,
            "Mailer 7112 3456 7890 0000 0430 was printed but could not be written to the mailing "
            "log:\nError # 101 (Disk write error (probable cause: Disk Full).)\nFile:  %s "
            "[Replace/Append/PutDbfRecord]\nPlease write it down.\n" % self.log())
        self.assertTrue(os.path.exists(self.path("m.pdf")))
        with open(self.log(), "rb") as log:
            self.assertEqual(log.read(), before)
        self.assertEqual(self.dbfread_count(), 60)
        self.assertEqual(self.python_dbf_count(), 60)
        self.assertEqual(self.serial(), "00000043")

    def test_mass_print_into_a_pdf_that_cannot_be_written_logs_nothing(self):
        with open(self.path("people.txt"), "w", encoding="utf-8") as people:
            for name in ("Ann Lee", "Bob Roe", "Cy Poe"):
                people.write('"%s","1 Main St","","","Dayton","OH","45402"\n' % name)
        database = self.path("people.dbf")
        self.assertEqual(self.cli("import", self.path("people.txt"), database).returncode, 0)
        done = self.cli("massprint", database, "--pdf", self.path("run.pdf"), limit=6000)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertTrue(done.stderr.startswith("Unable to write to %s: " % self.path("run.pdf")),
                        done.stderr)
        self.assertTrue(done.stderr.endswith(
            "\n\nThe 3 mailers 7112 3456 7890 0000 0423 to 7112 3456 7890 0000 0447 were "
            "neither printed nor logged; their numbers are not used again.\n"), done.stderr)
        self.assertFalse(os.path.exists(self.path("run.pdf")))
        self.assertEqual(self.dbfread_count(), 0)
        self.assertEqual(self.serial(), "00000044")


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
