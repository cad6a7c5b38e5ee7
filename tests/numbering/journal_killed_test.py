"""A program printing one document per mailer, each number kept by the
settings file's sequence journal, killed at each write, flush and rename it
makes (strace's fault injection): whatever moment the kill hits, the next
program hands out a number after every number that may be on paper, never one
of them again; a number wrapping or counting down makes no difference.
Usage: journal_killed_test.py SEQUENCE_STEP_DRIVER"""
import os
import shutil
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import (TemporaryFolderTest, count_calls, kill_points, killed_at,  # noqa: E402
                           traced_env)

DRIVER = None
CALLS = ("write", "pwrite64", "fdatasync", "fsync", "rename")
STEPS = 4
CASES = {
    "serial_wrapping": ("SerialNum", "SerialNum=99999997\n"),
    "preprinted_counting_down": ("MailerNum",
                                 "PrintBarCode=0\nIncrement=0\nMailerNum=71123456789000000500\n"),
}


def lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().split()


class JournalRunKilled(TemporaryFolderTest):
    def fresh(self, name, values):
        folder = os.path.join(self.dir.name, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "vell3.ini"), "w") as out:
            out.write("[Values]\nCustID=12-345-6789\n" + values)
        return folder

    @staticmethod
    def driver(folder, mode, count, paper="paper"):
        return [DRIVER, mode, os.path.join(folder, "vell3.ini"), os.path.join(folder, paper),
                str(count)]

    def order(self, values):
        """The numbers the sequence hands out from its start, in order."""
        folder = self.fresh("order", values)
        done = subprocess.run(self.driver(folder, "whole", STEPS + 4), capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return lines(os.path.join(folder, "paper"))

    def counted_calls(self, values):
        folder = self.fresh("counting", values)
        done, counts = count_calls(self.driver(folder, "journal", STEPS), CALLS,
                                   self.path("trace"))
        self.assertEqual(done.returncode, 0, done.stderr)
        return counts

    @unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
    def test_a_killed_run_never_has_a_number_handed_out_again(self):
        for case, (key, values) in CASES.items():
            order = self.order(values)
            counts = self.counted_calls(values)
            # One durable write per step: the journal's slot and its flush.
            self.assertEqual(counts["pwrite64"], STEPS + 1, case)
            self.assertEqual(counts["fdatasync"], STEPS + 1, case)
            self.assertEqual(counts["rename"], 1, case)
            on_paper_seen = set()
            for call, n in kill_points(counts):
                with self.subTest(case=case, call=call, n=n):
                    work = self.fresh("work", values)
                    done = subprocess.run(
                        [*killed_at(call, n), *self.driver(work, "journal", STEPS)],
                        capture_output=True, env=traced_env())
                    self.assertEqual(done.returncode, -signal.SIGKILL, done.stderr)
                    on_paper = lines(os.path.join(work, "paper"))
                    self.assertEqual(on_paper, order[:len(on_paper)])
                    on_paper_seen.add(len(on_paper))
                    after = subprocess.run(self.driver(work, "whole", 1, "after"),
                                           capture_output=True)
                    self.assertEqual(after.returncode, 0, after.stderr)
                    (new,) = lines(os.path.join(work, "after"))
                    self.assertNotIn(new, on_paper)
                    self.assertIn(new, order)
                    self.assertGreaterEqual(order.index(new), len(on_paper))
            # Kills landed before the first number went on paper and after the last.
            self.assertIn(0, on_paper_seen, case)
            self.assertIn(STEPS, on_paper_seen, case)


if __name__ == "__main__":
    DRIVER = sys.argv.pop(1)
    unittest.main()
