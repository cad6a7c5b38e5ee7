"""vell3-cli programs numbering from one settings file at once: `barcodes`
runs of several labels (each serial kept by the settings file's sequence
journal), single `print`s (each number kept by a whole write of the file) and
`settings --save` (a whole write): no serial is handed out twice, and once all
have ended the settings file itself holds the last serial and its journal
holds nothing.
Usage: sequence_journal_cli_test.py VELL3_CLI"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from vell3_testing import SettingsFolderTest  # noqa: E402

CLI = None
SETTINGS = ("[YourAddress]\nLine1=Ambervale Supply Co\nCity=Portland\nState=OR\nZip=97201\n"
            "[Values]\nCustID=12-345-6789\nSerialNum=00000041\nShowMailerBeforePrint=0\n")
LABEL_RUNS = 4
LABELS = 25
PRINTS = 6
SAVES = 6


class ProgramsAtOnce(SettingsFolderTest):
    SETTINGS = SETTINGS

    def command(self, *args):
        return [CLI, "--program-folder", self.dir.name, "--settings", self.path("vell3.ini"),
                *args]

    def saved_serial(self):
        return self.settings_value("SerialNum")

    def test_no_serial_twice_and_the_file_holds_the_last(self):
        # Each print and save loop runs as a shell of its own, so that its
        # programs follow one another while the label runs go on.
        loops = []
        for p in range(2):
            script = "; ".join(
                " ".join("'%s'" % a for a in self.command(
                    "print", "--pdf", self.path("p%d-%d.pdf" % (p, i)), "--zip", "62704"))
                + " || exit 1" for i in range(PRINTS))
            loops.append(subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE))
        saves = "; ".join(" ".join("'%s'" % a for a in self.command("settings", "--save"))
                          + " >/dev/null || exit 1" for _ in range(SAVES))
        loops.append(subprocess.Popen(["sh", "-c", saves], stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE))
        runs = [subprocess.Popen(self.command("barcodes", "--count", str(LABELS), "--pdf",
                                              self.path("b%d.pdf" % r)),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                for r in range(LABEL_RUNS)]
        serials = []
        for run in runs:
            out, err = run.communicate(timeout=300)
            self.assertEqual(run.returncode, 0, err)
            labels = out.decode().split()
            self.assertEqual(len(labels), LABELS)
            serials += labels
        for loop in loops[:2]:
            out, err = loop.communicate(timeout=300)
            self.assertEqual(loop.returncode, 0, err)
            numbers = [line.replace(" ", "") for line in out.decode().splitlines() if line]
            self.assertEqual(len(numbers), PRINTS)
            serials += [number[11:19] for number in numbers]
        out, err = loops[2].communicate(timeout=300)
        self.assertEqual(loops[2].returncode, 0, err)

        self.assertEqual(len(serials), len(set(serials)), sorted(serials))
        total = LABEL_RUNS * LABELS + 2 * PRINTS
        self.assertEqual(sorted(serials), ["%08d" % (41 + i) for i in range(1, total + 1)])
        self.assertEqual(self.saved_serial(), "%08d" % (41 + total))
        shown = subprocess.run(self.command("settings"), capture_output=True, check=True)
        self.assertIn("SerialNum=%08d\n" % (41 + total), shown.stdout.decode())
        # The journal holds nothing: both of its slots, if any, say no entry.
        journal = self.path("vell3.ini.seq")
        if os.path.exists(journal):
            with open(journal, "rb") as f:
                data = f.read()
            newest = max((data[o:o + 212] for o in (0, 4096) if len(data) >= o + 212),
                         key=lambda slot: int.from_bytes(slot[8:16], "little"))
            self.assertTrue(all(newest[16 + 64 * i] == 0 for i in range(3)), newest)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
