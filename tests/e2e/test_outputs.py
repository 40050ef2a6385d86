"""What the runner writes for the user: a write that fails is an error and a failed exit; a
run stopped by a signal still completes its state log and recording; a second game on one
settings file is told it will not save; a replay ends where its recording did."""
import fcntl
import os
import signal
import subprocess
import time

import saucer_e2e as e2e

GAME = ["--scene", "game", "--seed", 3, "--autoplay"]
# How long a signal test waits for the run to get going.
START_TIMEOUT = 60  # s


def locked_by_another(path):
    """Whether another process holds the lock on path."""
    try:
        fd = os.open(path, os.O_RDWR)
    except FileNotFoundError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


class OutputTest(e2e.E2ETestCase):
    def test_failed_writes_are_errors(self):
        # /dev/full takes the file open and refuses every byte, like a full disk.
        cases = [
            ("state log", ["--state-log", "/dev/full"], "/dev/full", 1),
            ("recording", ["--record", "/dev/full"], "/dev/full", 1),
            ("screenshot", ["--screenshot", "/dev/full"], "/dev/full", 1),
            ("sound capture", ["--audio-capture", "/dev/full"], "/dev/full", 1),
            ("screenshot series", ["--screenshot-every", 10, self.path("missing/dir")],
             "missing/dir", 1),
            ("state log folder missing", ["--state-log", self.path("missing/log")],
             "missing/log", 1),
            ("every output written", ["--state-log", self.path("log"), "--record",
                                      self.path("rec"), "--screenshot", self.path("f.png"),
                                      "--audio-capture", self.path("sound.raw")],
             None, 0),
        ]
        for name, args, named, status in cases:
            with self.subTest(name):
                r = self.saucer(*GAME, "--frames", 20, *args, log=False)
                self.assertEqual(r.returncode, status, r.stderr)
                if named:
                    self.assertIn("[error]", r.stderr)
                    self.assertIn(named, r.stderr)

    def test_a_signal_completes_the_state_log_and_the_recording(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal.Signals(sig).name):
                log = self.path("signal-%d.jsonl" % sig)
                rec = self.path("signal-%d.rec" % sig)
                cmd = [e2e.SAUCER, "--headless", "--assets", e2e.ASSETS, "--settings",
                       self.path("s-%d.txt" % sig), "--state-log", log, "--record", rec,
                       *map(str, GAME)]
                proc = subprocess.Popen(cmd, cwd=self.tmp, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
                deadline = time.monotonic() + START_TIMEOUT
                # The log is buffered: wait until a first block of it is out.
                while (not os.path.exists(log) or os.path.getsize(log) == 0) and \
                        time.monotonic() < deadline and proc.poll() is None:
                    time.sleep(0.05)
                proc.send_signal(sig)
                _, err = proc.communicate(timeout=e2e.RUN_TIMEOUT)
                self.assertEqual(proc.returncode, 128 + sig, err)
                with open(log, "rb") as f:
                    data = f.read()
                self.assertTrue(data.endswith(b"\n"), "the last line is cut")
                lines = e2e.parse_log(data)
                self.assertEqual([l["frame"] for l in lines], list(range(len(lines))))
                # The recording is whole: replayed, it gives the same log, and ends there.
                replayed = self.run_ok("--replay", rec).log_bytes()
                self.assertTrue(replayed == data, "the replay of the stopped run differs")

    def test_a_signal_stops_a_window_that_waits_for_input(self):
        # The help page is still: the window sleeps until an event, and a signal must still
        # end the run and complete its outputs.
        log, rec = self.path("idle.jsonl"), self.path("idle.rec")
        cmd = [e2e.SAUCER, "--assets", e2e.ASSETS, "--settings", self.path("idle.txt"),
               "--window", "180x320", "--scene", "help", "--state-log", log, "--record", rec]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen(cmd, cwd=self.tmp, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, env=env)
        try:
            # The log is flushed before the window starts waiting, then stops growing.
            deadline = time.monotonic() + START_TIMEOUT
            size, since = -1, time.monotonic()
            while time.monotonic() < deadline and proc.poll() is None:
                now_size = os.path.getsize(log) if os.path.exists(log) else 0
                if now_size != size or now_size == 0:
                    size, since = now_size, time.monotonic()
                elif time.monotonic() - since > 1.0:
                    break
                time.sleep(0.05)
            proc.send_signal(signal.SIGTERM)
            _, err = proc.communicate(timeout=START_TIMEOUT)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.communicate()
        self.assertEqual(proc.returncode, 128 + signal.SIGTERM, err)
        with open(rec) as f:
            self.assertTrue(any(line.startswith("frames ") for line in f), "recording not saved")

    def test_a_second_game_on_one_settings_file_is_told_and_saves_nothing(self):
        settings = self.path("shared.txt")
        with open(settings, "w") as f:
            f.write("total = 54321\nproperty1 = 3\n")
        cmd = [e2e.SAUCER, "--headless", "--assets", e2e.ASSETS, "--settings", settings,
               *map(str, GAME)]
        first = subprocess.Popen(cmd, cwd=self.tmp, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + START_TIMEOUT
            while not locked_by_another(settings + ".lock") and time.monotonic() < deadline:
                time.sleep(0.05)
            second = self.saucer(*GAME, "--frames", 10, settings=settings, log=False)
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertIn("another game is using this file", second.stderr)
        finally:
            first.send_signal(signal.SIGTERM)
            _, err = first.communicate(timeout=e2e.RUN_TIMEOUT)
        self.assertNotIn("another game", err)
        with open(settings) as f:
            saved = f.read()
        self.assertIn("total = 54321", saved)
        self.assertIn("property1 = 3", saved)

    def test_a_replay_stops_at_its_recordings_end(self):
        rec, shot, replayed_shot = self.path("input.rec"), self.path("a.png"), self.path("b.png")
        played = self.run_ok(*GAME, "--frames", 90, "--record", rec, "--screenshot",
                             shot).log_bytes()
        replayed = self.run_ok("--replay", rec, "--screenshot", replayed_shot)
        self.assertEqual(len(replayed.lines()), 90)
        self.assertTrue(replayed.log_bytes() == played, "the replay's log differs")
        # Its end is the run's last frame: the picture asked for is that frame's.
        self.assertTrue(os.path.exists(replayed_shot), "no screenshot at the recording's end")
        with open(shot, "rb") as a, open(replayed_shot, "rb") as b:
            self.assertTrue(a.read() == b.read(), "the replay's last picture differs")
        # A recording from before runs were measured needs a limit, and says so.
        with open(rec) as f:
            old = [line for line in f if not line.startswith("frames ")]
        with open(rec, "w") as f:
            f.writelines(old)
        r = self.saucer("--replay", rec)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn("give --frames or --until", r.stderr)
        self.assertEqual(len(self.run_ok("--replay", rec, "--frames", 30).lines()), 30)


if __name__ == "__main__":
    e2e.main()
