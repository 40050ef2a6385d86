"""The runner's command line: a headless screenshot that is not blank, and bad options."""
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

SAUCER = sys.argv[1]
ASSETS = sys.argv[2]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import play_events  # noqa: E402


def read_png(path):
    """Decodes an 8-bit RGBA PNG (what the runner writes) into (width, height, rows)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = {6: 4, 2: 3}[ctype]
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows, bpp


def run(*args, timeout=300):
    return subprocess.run([SAUCER, *args], capture_output=True, text=True, timeout=timeout)


class RunnerTest(unittest.TestCase):
    def test_headless_screenshot_is_a_full_picture(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "out.png")
            settings = os.path.join(tmp, "settings.txt")
            r = run("--headless", "--frames", "120", "--screenshot", out,
                    "--assets", ASSETS, "--settings", settings)
            self.assertEqual(r.returncode, 0, r.stderr)
            width, height, rows, bpp = read_png(out)
            self.assertEqual((width, height), (640, 1024))
            # Not blank: many different colours across the frame.
            colours = set()
            for y in range(0, height, 16):
                row = rows[y]
                for x in range(0, width, 16):
                    colours.add(row[x * bpp:x * bpp + 3])
            self.assertGreater(len(colours), 20)

    def test_screenshot_series_writes_every_kth_frame(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run("--headless", "--frames", "30", "--screenshot-every", "10", tmp,
                    "--assets", ASSETS, "--settings", os.path.join(tmp, "s.txt"))
            self.assertEqual(r.returncode, 0, r.stderr)
            shots = sorted(f for f in os.listdir(tmp) if f.endswith(".png"))
            self.assertEqual(shots, ["frame-000010.png", "frame-000020.png", "frame-000030.png"])

    def test_state_log_lines_reach_the_file_while_the_game_runs(self):
        # A tool following the log live (tail -f) must see a line soon after it is logged, not
        # when a 64 KB buffer fills or the game quits. Frame 0 is logged, the next line only
        # a million frames later: the first line must show up while the game still runs.
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "live.jsonl")
            proc = subprocess.Popen([SAUCER, "--headless", "--scene", "game", "--frames",
                                     "100000000", "--state-every", "1000000", "--state-log", log,
                                     "--assets", ASSETS, "--settings", os.path.join(tmp, "s.txt")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                text = ""
                deadline = time.monotonic() + 120  # generous: only a buffered line never comes
                while time.monotonic() < deadline and "\n" not in text:
                    time.sleep(0.05)
                    if os.path.exists(log):
                        with open(log) as f:
                            text = f.read()
                    self.assertIsNone(proc.poll(), "the game quit early")
                self.assertTrue(text.startswith('{"frame":0,'), text[:80])
            finally:
                proc.kill()
                proc.wait()

    def test_unknown_option_prints_usage_and_exits_2(self):
        r = run("--no-such-option")
        self.assertEqual(r.returncode, 2)
        self.assertIn("usage: saucer", r.stderr)
        r = run("--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("--headless", r.stdout)

    def test_event_names_are_read_whole_from_the_header_and_until_takes_them(self):
        # Every definition in PlayEvents.h reaches the Python side; one written in another
        # form would silently go missing.
        with open(play_events.HEADER) as f:
            defined = sum(1 for line in f if line.startswith("inline constexpr"))
        self.assertEqual(defined, len(play_events.ALL) + 1)  # + UNTIL_NAMES
        self.assertTrue(all(play_events.ALL.values()))
        with tempfile.TemporaryDirectory() as tmp:
            for name in play_events.UNTIL_NAMES:
                r = run("--headless", "--frames", "1", "--until", name, "--assets", ASSETS,
                        "--settings", os.path.join(tmp, "s.txt"))
                self.assertEqual(r.returncode, 0, name + ": " + r.stderr)
            r = run("--headless", "--frames", "1", "--until", "nowhere")
            self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
