"""What the end-to-end test scripts share.

- `TemporaryFolderTest` and `SettingsFolderTest`: a unittest fixture of a
  temporary folder, removed after each test, with `path(*names)` inside it;
  the second writes the settings file "vell3.ini" there from the class's
  `SETTINGS` text and reads values back from it.
- `traced_env`, `killed_at` and `count_calls`: a program under strace, either
  killed at the Nth call of one system call (strace's fault injection) or run
  whole while its calls are counted, so that a test can kill it at every one
  (`kill_points`).

A script puts this folder on sys.path relative to its own file, so it still
runs by hand as `python3 script.py ARGS`.
"""
import os
import subprocess
import tempfile
import unittest

SETTINGS_FILE = "vell3.ini"


def traced_env(env=None):
    """`env` (the process's own by default) for a program run under strace: the
    leak checker of a sanitizer build cannot run under a tracer."""
    env = dict(os.environ if env is None else env)
    env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
    return env


def killed_at(call, n):
    """The strace command that runs a program to be killed at its `n`th `call`;
    the program's own command follows it."""
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
            "-e", "inject=%s:signal=KILL:when=%d" % (call, n)]


def count_calls(command, calls, trace_path, **kwargs):
    """Runs `command` whole under strace, writing its trace to `trace_path`.
    Returns the finished run (output captured and `traced_env` used unless
    `kwargs` say otherwise) and how often it made each of `calls`."""
    kwargs.setdefault("capture_output", True)
    kwargs["env"] = traced_env(kwargs.get("env"))
    done = subprocess.run(["strace", "-f", "-qq", "-o", trace_path, "-e",
                           "trace=" + ",".join(calls), *command], **kwargs)
    counts = dict.fromkeys(calls, 0)
    if os.path.exists(trace_path):
        with open(trace_path) as f:
            for line in f:
                name = line.split(None, 1)[1].split("(", 1)[0]
                if name in counts:
                    counts[name] += 1
    return done, counts


def kill_points(counts):
    """Each (call, n) of the counts `count_calls` returns: every moment to kill
    a run of the same command at."""
    for call, count in counts.items():
        for n in range(1, count + 1):
            yield call, n


class TemporaryFolderTest(unittest.TestCase):
    """Each test in a temporary folder of its own (`self.dir`), removed after it."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def path(self, *names):
        return os.path.join(self.dir.name, *names)


class SettingsFolderTest(TemporaryFolderTest):
    """A temporary folder holding the settings file "vell3.ini" with the
    subclass's `SETTINGS` text."""

    SETTINGS = None

    def setUp(self):
        super().setUp()
        self.write_settings(self.SETTINGS)

    def write_settings(self, text, name=SETTINGS_FILE):
        with open(self.path(name), "w", encoding="utf-8") as out:
            out.write(text)

    def settings_value(self, key, name=SETTINGS_FILE):
        """The value of the first line "KEY=value" in the settings file, or None."""
        with open(self.path(name), encoding="utf-8") as settings:
            for line in settings.read().splitlines():
                if line.startswith(key + "="):
                    return line[len(key) + 1:]
        return None
