"""Shared helpers of the end-to-end tests: run the saucer binary headless in a temp dir and
read its state log. Usage of a test script: python3 test_x.py SAUCER_BINARY ASSETS_DIR."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import play_events as EVENT  # noqa: E402  (the event names, read from game/play/PlayEvents.h)

if len(sys.argv) < 3:
    sys.exit("usage: %s SAUCER_BINARY ASSETS_DIR" % os.path.basename(sys.argv[0]))
SAUCER = os.path.abspath(sys.argv[1])
ASSETS = os.path.abspath(sys.argv[2])

# Keys of a state-log line, in the order the runner writes them.
KEY_ORDER = ["frame", "t", "scene", "round", "stage", "stage_progress", "score", "life",
             "life_max", "total", "beam", "energy", "craft", "moving", "beam_on", "beam_locked",
             "followers", "coins_on_map", "super_coin", "bombs", "items", "dialog", "enemies", "bullets", "events"]

# A run that hangs is a failure, not a stuck CI job.
RUN_TIMEOUT = 300  # s


class Run:
    """One finished run: its exit code, output and state log."""

    def __init__(self, proc, log_path):
        self.returncode = proc.returncode
        self.stdout = proc.stdout
        self.stderr = proc.stderr
        self.log_path = log_path

    def log_bytes(self):
        with open(self.log_path, "rb") as f:
            return f.read()

    def lines(self):
        return parse_log(self.log_bytes())


def parse_log(data):
    return [json.loads(line) for line in data.decode("utf-8").splitlines()]


class E2ETestCase(unittest.TestCase):
    """Gives each test its own temp dir; every run keeps its settings and log there."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="saucer-e2e-")
        self.tmp = self._tmp.name
        self._runs = 0

    def tearDown(self):
        self._tmp.cleanup()

    def path(self, name):
        return os.path.join(self.tmp, name)

    def saucer(self, *args, log=True, settings=None):
        """Runs the game headless with fresh settings; returns a Run. args are strings."""
        self._runs += 1
        n = self._runs
        cmd = [SAUCER, "--headless", "--assets", ASSETS,
               "--settings", settings or self.path("settings-%d.txt" % n)]
        log_path = self.path("state-%d.jsonl" % n) if log else None
        if log_path:
            cmd += ["--state-log", log_path]
        cmd += [str(a) for a in args]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=RUN_TIMEOUT,
                              cwd=self.tmp, env=env)
        return Run(proc, log_path)

    def run_ok(self, *args, **kwargs):
        r = self.saucer(*args, **kwargs)
        self.assertEqual(r.returncode, 0, "saucer %s failed:\n%s" % (" ".join(map(str, args)),
                                                                    r.stderr[-2000:]))
        return r


def main():
    unittest.main(argv=[sys.argv[0]], verbosity=2)
