"""Checks `vell3-cli dbf` end to end against tables made by python-dbf and
read back by dbfread. Usage: cli_dbf_test.py VELL3_CLI"""
import json
import os
import shutil
import signal
import subprocess
import sys
import unittest

import dbf
from dbfread import DBF

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "support"))
from vell3_testing import (TemporaryFolderTest, count_calls, kill_points, killed_at,  # noqa: E402
                           traced_env)

CLI = None


class Result:
    """The outcome of one run, its texts decoded without newline translation
    (the engine's error text holds a CR LF)."""

    def __init__(self, done):
        self.returncode = done.returncode
        self.stdout = done.stdout.decode("utf-8")
        self.stderr = done.stderr.decode("utf-8")


def run(*args, env=None):
    return Result(subprocess.run([CLI, "dbf", *args], capture_output=True, env=env))


def make_table(path):
    table = dbf.Table(path, "name C(20); notes M; when D; amount N(8,2); ok L",
                      dbf_type="db3", codepage="cp437")
    table.open(dbf.READ_WRITE)
    table.append(("Müller", "line one\r\nline two", dbf.Date(2005, 12, 31), 12.5, True))
    table.append(("Adams", "", None, None, False))
    table.append(("Gone", "x", dbf.Date(1999, 1, 2), -3.25, True))
    dbf.delete(table[2])
    table.close()


class DbfCommand(TemporaryFolderTest):
    def setUp(self):
        super().setUp()
        self.table = os.path.join(self.dir.name, "t.dbf")
        make_table(self.table)

    def test_info(self):
        result = run("info", self.table)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "83", "3", "193 48", "NAME,C,20,0", "NOTES,M,10,0", "WHEN,D,8,0",
            "AMOUNT,N,8,2", "OK,L,1,0"])

    def test_dump(self):
        result = run("dump", self.table)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual(rows, [
            {"deleted": False, "NAME": "Müller", "NOTES": ["line one", "line two"],
             "WHEN": "20051231", "AMOUNT": 12.5, "OK": True},
            {"deleted": False, "NAME": "Adams", "NOTES": [], "WHEN": "", "AMOUNT": None,
             "OK": False},
            {"deleted": True, "NAME": "Gone", "NOTES": ["x"], "WHEN": "19990102",
             "AMOUNT": -3.25, "OK": True},
        ])
        self.assertEqual(list(rows[0].keys())[0], "deleted")

    def test_dump_field_names_from_code_page_437(self):
        # The first field's name "NAME" becomes "N\x84ME": 0x84 is "ä" in code
        # page 437. The output must be UTF-8 (Result decodes it strictly).
        with open(self.table, "r+b") as f:
            f.seek(32 + 1)
            f.write(b"\x84")
        result = run("dump", self.table)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual(list(rows[0].keys())[:2], ["deleted", "NäME"])
        self.assertEqual(rows[0]["NäME"], "Müller")

    def test_dump_numbers_whatever_the_locale(self):
        # A locale whose decimal separator is a comma, built from the system's
        # locale sources.
        folder = self.path("locale")
        os.mkdir(folder)
        built = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                                os.path.join(folder, "de_DE.UTF-8")], capture_output=True)
        if built.returncode != 0:
            self.skipTest("no de_DE locale source")
        env = dict(os.environ, LOCPATH=folder, LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8")
        result = run("dump", self.table, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        amounts = [json.loads(line)["AMOUNT"] for line in result.stdout.splitlines()]
        self.assertEqual(amounts, [12.5, None, -3.25])

    def test_dump_in_key_order(self):
        result = run("dump", self.table, "--order", "name")
        self.assertEqual(result.returncode, 0, result.stderr)
        names = [json.loads(line)["NAME"] for line in result.stdout.splitlines()]
        self.assertEqual(names, ["Adams", "Gone", "Müller"])
        self.assertTrue(os.path.exists(self.path("name.MDX")))
        self.assertFalse(os.path.exists(self.path("t.@S@")))

    def test_copy_creates_then_appends(self):
        target = self.path("copy.dbf")
        for expected in (3, 6):
            result = run("copy", self.table, target)
            self.assertEqual(result.returncode, 0, result.stderr)
            copied = DBF(target, encoding="cp437", load=True)
            self.assertEqual(len(copied.records) + len(copied.deleted), expected)
        self.assertEqual([r["NAME"] for r in copied.records], ["Müller", "Adams"] * 2)
        self.assertEqual(copied.records[0]["NOTES"].rstrip("\x00"), "line one\r\nline two")
        self.assertEqual(len(copied.deleted), 2)

    def test_pack(self):
        result = run("pack", self.table)
        self.assertEqual(result.returncode, 0, result.stderr)
        packed = DBF(self.table, encoding="cp437", load=True)
        self.assertEqual([r["NAME"] for r in packed.records], ["Müller", "Adams"])
        self.assertEqual(len(packed.deleted), 0)
        self.assertEqual(packed.records[0]["NOTES"], "line one\r\nline two")

    def test_dump_of_a_table_cut_short_warns_with_the_count_promised(self):
        with open(self.table, "r+b") as f:
            f.truncate(193 + 48 * 2 + 20)  # within the third record
        result = run("dump", self.table)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(result.stdout.splitlines()), 2)
        self.assertEqual(result.stderr,
                         self.table + " is cut short: the header counts 3 records, the file "
                         "holds 2. Only these 2 are read. [Use/OpenDbf]\n")
        # Written to, it would take a row far from where its records end.
        result = run("pack", self.table)
        self.assertEqual(result.returncode, 210)
        self.assertIn("(the header counts 3 records, the file holds 2)", result.stderr)

    def test_engine_errors_exit_with_their_number(self):
        short = self.path("short.dbf")
        with open(short, "wb") as f:
            f.write(b"\x03" * 20)
        result = run("info", short)
        self.assertEqual(result.returncode, 210)
        self.assertEqual(result.stderr,
                         "Error # 210 (Not a dBASE data file)\r\n" + short +
                         " is not a dBASE database. (Prolog is less than 32 bytes)"
                         " [USE/OpenDBF]\n")
        result = run("dump", self.path("missing.dbf"))
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith("Error # 2 (File not found)\r\n"))

    def test_errors_beyond_255_exit_with_255(self):
        with open(self.table, "r+b") as f:
            f.seek(193 + 21)  # the first record's memo pointer
            f.write(b"     99999")
        result = run("dump", self.table)
        self.assertEqual(result.returncode, 255)
        self.assertTrue(result.stderr.startswith("Error # 1003 (Invalid memo address)\r\n"),
                        result.stderr)

    def test_bad_usage(self):
        self.assertEqual(run().returncode, 2)
        self.assertEqual(run("dump").returncode, 2)
        self.assertEqual(run("dump", self.table, "--order").returncode, 2)


# Records of a table to pack: each memo names its own record, so that a
# record with another's memo shows; every third has none.
PACK_RECORDS = 8
PACK_DELETED = (1, 4, 5, 8)


def pack_memo(n):
    return "" if n % 3 == 0 else "notes of rec %d\r\n" % n + ("x" * 90 + "\r\n") * n


def make_pack_table(folder, kind):
    """A table of PACK_RECORDS records, PACK_DELETED marked: dBASE III and
    FoxPro made by python-dbf, dBASE IV by vell3-cli's import."""
    path = os.path.join(folder, "t.dbf")
    if kind == "db4":
        text = os.path.join(folder, "t.txt")
        with open(text, "w") as f:
            for n in range(1, PACK_RECORDS + 1):
                memo = pack_memo(n).split("\r\n")[:4]
                memo += [""] * (4 - len(memo))
                f.write(",".join(memo + ["rec %d" % n, "IL", "62701"]) + "\n")
        done = subprocess.run([CLI, "import", text, path], capture_output=True)
        assert done.returncode == 0, done.stderr
        os.remove(text)
        with open(path, "r+b") as f:
            head = f.read(12)
            header, length = int.from_bytes(head[8:10], "little"), int.from_bytes(head[10:12], "little")
            for n in PACK_DELETED:
                f.seek(header + (n - 1) * length)
                f.write(b"*")
        return path
    table = dbf.Table(path, "name C(20); notes M", dbf_type=kind, codepage="cp437")
    table.open(dbf.READ_WRITE)
    for n in range(1, PACK_RECORDS + 1):
        table.append(("rec %d" % n, pack_memo(n)))
    for n in PACK_DELETED:
        dbf.delete(table[n - 1])
    table.close()
    return path


def pack_rows(path, kind):
    """(name, deleted, whether the memo is the record's own) of every record,
    read by dbfread."""
    table = DBF(path, encoding="cp437", load=True)
    rows = []
    for record, deleted in [(r, False) for r in table.records] + [(r, True) for r in table.deleted]:
        if kind == "db4":
            name = record["CITY"]
            # dbfread counts a dBASE IV memo's 8-byte block header into its text.
            memo = (record["ADDRESS"] or "").rstrip("\x00")
            own = memo == "".join(line + "\r\n" for line in pack_memo(int(name[4:])).split("\r\n")[:4] if line)
        else:
            name = record["NAME"]
            memo = (record["NOTES"] or "").rstrip("\x00")
            own = memo == pack_memo(int(name[4:]))
        rows.append((int(name[4:]), deleted, own))
    return sorted(rows)


class PackKilled(TemporaryFolderTest):
    """`vell3-cli dbf pack` killed at each write, flush, rename and removal it
    makes (strace's fault injection): the next program to open the table
    finds the whole old table or the whole packed one, every memo its own
    record's, and nothing else left beside it."""

    CALLS = ("pwrite64", "fsync", "rename", "unlink")

    def counted_calls(self, folder):
        done, counts = count_calls([CLI, "dbf", "pack", os.path.join(folder, "t.dbf")],
                                   self.CALLS, self.path("trace"))
        self.assertEqual(done.returncode, 0, done.stderr)
        return counts

    @unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
    def test_a_killed_pack_leaves_the_old_or_the_packed_table(self):
        old = sorted((n, n in PACK_DELETED, True) for n in range(1, PACK_RECORDS + 1))
        packed = [row for row in old if not row[1]]
        for kind in ("db3", "fp", "db4"):
            original = os.path.join(self.dir.name, "original-" + kind)
            os.makedirs(original)
            make_pack_table(original, kind)
            self.assertEqual(pack_rows(os.path.join(original, "t.dbf"), kind), old)
            counting = os.path.join(self.dir.name, "counting-" + kind)
            shutil.copytree(original, counting)
            counts = self.counted_calls(counting)
            self.assertEqual(pack_rows(os.path.join(counting, "t.dbf"), kind), packed)
            self.assertGreater(counts["rename"], 1)
            outcomes = set()
            for call, n in kill_points(counts):
                with self.subTest(kind=kind, call=call, n=n):
                    work = os.path.join(self.dir.name, "work")
                    shutil.rmtree(work, ignore_errors=True)
                    shutil.copytree(original, work)
                    table = os.path.join(work, "t.dbf")
                    done = subprocess.run([*killed_at(call, n), CLI, "dbf", "pack", table],
                                          capture_output=True, env=traced_env())
                    self.assertEqual(done.returncode, -signal.SIGKILL, done.stderr)
                    # The next program to open it finishes or undoes the switch.
                    opened = run("info", table)
                    self.assertEqual(opened.returncode, 0, opened.stderr)
                    rows = pack_rows(table, kind)
                    self.assertIn(rows, (old, packed))
                    outcomes.add(rows == packed)
                    names = sorted(os.listdir(work))
                    self.assertEqual(names, ["t.dbf", "t.dbt" if kind != "fp" else "t.fpt"])
            self.assertEqual(outcomes, {False, True}, "kills before and after the switch")


class ImportKilled(TemporaryFolderTest):
    """`vell3-cli import --append` killed at each write and flush it makes:
    the table holds its old records and then the first lines of the file,
    in order, each record whole with its own memo, and the next import
    appends behind them; dbfread then reads every record."""

    CALLS = ("pwrite64", "fsync", "ftruncate")
    LINES = 600  # more than two batches

    def setUp(self):
        super().setUp()
        self.text = os.path.join(self.dir.name, "list.txt")
        with open(self.text, "w") as f:
            for n in range(self.LINES):
                f.write("Name %d,,,,City %d,IL,62701\n" % (n, n))
        self.original = os.path.join(self.dir.name, "original")
        os.makedirs(self.original)
        first = os.path.join(self.dir.name, "first.txt")
        with open(first, "w") as f:
            f.write("Old one,Old street,,,Old city,OH,45402\n")
        done = subprocess.run([CLI, "import", first, os.path.join(self.original, "t.dbf")],
                              capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)

    def import_command(self, table):
        return [CLI, "import", self.text, table, "--append"]

    def import_into(self, table, *strace):
        return subprocess.run([*strace, *self.import_command(table)], capture_output=True,
                              env=traced_env())

    def rows(self, table):
        dumped = run("dump", table)
        self.assertEqual(dumped.returncode, 0, dumped.stderr)
        return [(row["ADDRESS"], row["CITY"]) for row in map(json.loads, dumped.stdout.splitlines())]

    def expected(self, lines):
        return [(["Old one", "Old street"], "Old city")] + [
            (["Name %d" % n], "City %d" % n) for n in range(lines)]

    def counted_calls(self):
        work = os.path.join(self.dir.name, "counting")
        shutil.copytree(self.original, work)
        done, counts = count_calls(self.import_command(os.path.join(work, "t.dbf")),
                                   self.CALLS, os.path.join(self.dir.name, "trace"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.rows(os.path.join(work, "t.dbf")), self.expected(self.LINES))
        return counts

    @unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
    def test_a_killed_import_leaves_whole_records_each_with_its_memo(self):
        counts = self.counted_calls()
        self.assertGreater(counts["pwrite64"], 3)
        seen = set()
        for call, n in kill_points(counts):
            with self.subTest(call=call, n=n):
                work = os.path.join(self.dir.name, "work")
                shutil.rmtree(work, ignore_errors=True)
                shutil.copytree(self.original, work)
                table = os.path.join(work, "t.dbf")
                done = self.import_into(table, *killed_at(call, n))
                self.assertEqual(done.returncode, -signal.SIGKILL, done.stderr)
                rows = self.rows(table)
                kept = len(rows) - 1
                self.assertEqual(rows, self.expected(kept))
                seen.add(kept)
                # The next import appends behind what the killed one left.
                done = self.import_into(table)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.rows(table), self.expected(kept) + self.expected(
                    self.LINES)[1:])
                read = DBF(table, encoding="cp437", load=True)
                self.assertEqual(len(read.records), 1 + kept + self.LINES)
                self.assertEqual(read.records[-1]["ADDRESS"].rstrip("\x00"),
                                 "Name %d\r\n" % (self.LINES - 1))
        self.assertGreater(len(seen), 2, "kills before, between and after the batches")


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
