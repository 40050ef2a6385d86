"""Same seed, options and input give the same state log, byte for byte; so does a replay."""
import saucer_e2e as e2e

# Long enough for the first stage change's build-up, enemies and beam use to matter.
FRAMES = 2400
GAME = ["--scene", "game", "--round", "1", "--frames", FRAMES]


class DeterminismTest(e2e.E2ETestCase):
    def test_same_seed_and_options_give_the_same_log(self):
        cases = [
            ("seed 1 autoplay", ["--seed", 1, "--autoplay"]),
            ("seed 7 autoplay", ["--seed", 7, "--autoplay"]),
            ("seed 7 autoplay god round 2", ["--seed", 7, "--autoplay", "--god", "--round", 2]),
        ]
        for name, extra in cases:
            with self.subTest(name):
                a = self.run_ok(*GAME, *extra).log_bytes()
                b = self.run_ok(*GAME, *extra).log_bytes()
                self.assertEqual(len(a.splitlines()), FRAMES)
                self.assertTrue(a == b, "%s: the two logs differ" % name)

    def test_the_seed_changes_the_game(self):
        # Otherwise the test above would pass with the seed ignored.
        a = self.run_ok(*GAME, "--seed", 1, "--autoplay").log_bytes()
        b = self.run_ok(*GAME, "--seed", 2, "--autoplay").log_bytes()
        self.assertNotEqual(a, b)

    def test_sparse_log_is_the_full_log_thinned(self):
        every = 10
        full = self.run_ok(*GAME, "--seed", 3, "--autoplay").lines()
        sparse = self.run_ok(*GAME, "--seed", 3, "--autoplay",
                             "--state-every", every).lines()
        self.assertEqual([s["frame"] for s in sparse], list(range(0, FRAMES, every)))
        self.assertGreater(sum(len(s["events"]) for s in sparse), 0)
        prev = -1
        for s in sparse:
            f = s["frame"]
            want = dict(full[f])
            # A sparse line carries the events of every frame since the line before it.
            want["events"] = [e for line in full[prev + 1:f + 1] for e in line["events"]]
            self.assertEqual(s, want, "frame %d" % f)
            prev = f


class ReplayTest(e2e.E2ETestCase):
    def test_replay_gives_the_recorded_runs_log(self):
        rec = self.path("input.rec")
        played = self.run_ok(*GAME, "--seed", 5, "--autoplay", "--record", rec).log_bytes()
        with open(rec) as f:
            touches = [line for line in f if " touch " in line]
        self.assertGreater(len(touches), 10, "the autoplayer pressed nothing")
        # The recording carries seed, scene, round and god: options given beside it lose.
        for name, extra in [("as recorded", []),
                            ("other seed and round", ["--seed", 99, "--round", 3])]:
            with self.subTest(name):
                replayed = self.run_ok("--frames", FRAMES, "--replay", rec, *extra).log_bytes()
                self.assertTrue(replayed == played, "%s: the replay's log differs" % name)

    def test_replay_of_a_god_run_to_its_clear(self):
        # A recording ended by --until still replays to the same last line.
        rec = self.path("input.rec")
        played = self.run_ok("--scene", "game", "--seed", 4, "--autoplay", "--god",
                             "--frames", 60000, "--until", e2e.EVENT.CLEAR, "--state-every", 30,
                             "--record", rec).log_bytes()
        replayed = self.run_ok("--frames", 60000, "--until", e2e.EVENT.CLEAR, "--state-every", 30,
                               "--replay", rec).log_bytes()
        self.assertTrue(replayed == played, "the replay's log differs")

    def test_unreadable_recordings_are_refused(self):
        cases = {
            "missing": None,
            "not a recording": "hello\n",
            "bad event line": "saucer-input 1\nseed 1\n12 touch sideways 0 1 2\n",
            "bad frame number": "saucer-input 1\nseed 1\n1x2 back\n",
            "round too large": "saucer-input 1\nseed 1\nround 2147483647\n",
            "round zero": "saucer-input 1\nseed 1\nround 0\n",
            "round with junk": "saucer-input 1\nseed 1\nround 1 junk\n",
            "event with junk": "saucer-input 1\nseed 1\n12 back 3\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                rec = self.path(name.replace(" ", "-") + ".rec")
                if text is not None:
                    with open(rec, "w") as f:
                        f.write(text)
                r = self.saucer("--frames", 10, "--replay", rec, log=False)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(rec, r.stderr)


if __name__ == "__main__":
    e2e.main()
