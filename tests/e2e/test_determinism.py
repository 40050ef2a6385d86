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

    def test_replay_of_a_sandbox_run_keeps_its_enemy_and_stage(self):
        # The sandbox's enemy kind and stage change play: the recording carries them, and
        # they win over ones given beside it.
        rec = self.path("sandbox.rec")
        played = self.run_ok("--scene", "sandbox", "--enemy", "EagleLayer", "--stage", 4,
                             "--seed", 3, "--autoplay", "--frames", 300,
                             "--record", rec).log_bytes()
        for name, extra in [("as recorded", []),
                            ("other enemy and stage", ["--enemy", "CrowLayer", "--stage", 16])]:
            with self.subTest(name):
                replayed = self.run_ok("--replay", rec, *extra).log_bytes()
                self.assertTrue(replayed == played, "%s: the replay's log differs" % name)

    def test_replay_steps_by_the_recorded_uneven_frame_times(self):
        # A window's frames are uneven; the recording keeps each step, so a replay (headless or
        # not) plays the run exactly, and recording that replay gives the same file again.
        frames = 900
        steps = ["0x1.1111111111111p-5", "0x1.6c16c16c16c17p-7", "0x1.6c16c16c16c17p-6",
                 "0x1.0624dd2f1a9fcp-8"]  # 1/30, 1/90, 1/45 and 1/250 s
        base = self.path("base.rec")
        self.run_ok("--scene", "game", "--frames", frames, "--seed", 6, "--autoplay",
                    "--record", base)
        with open(base) as f:
            header, events = [], []
            for line in f:
                (events if line[0].isdigit() else header).append(line)
        uneven = self.path("uneven.rec")
        with open(uneven, "w") as f:
            f.writelines(header)
            f.writelines("%d dt %s\n" % (n, steps[n % 4]) for n in range(frames))
            f.writelines(events)
        again = self.path("again.rec")
        first = self.run_ok("--frames", frames, "--replay", uneven, "--record", again)
        second = self.run_ok("--frames", frames, "--replay", again)
        self.assertTrue(first.log_bytes() == second.log_bytes(), "the replays differ")
        # t is play time: outside the last stage the game plays 1.1 times the frame time.
        played = sum(float.fromhex(steps[n % 4]) for n in range(frames))
        self.assertAlmostEqual(first.lines()[-1]["t"], 1.1 * played, places=3)
        steady = self.run_ok("--frames", frames, "--replay", base).log_bytes()
        self.assertNotEqual(first.log_bytes(), steady, "the frame times were ignored")

    def test_a_recorded_trip_to_the_background_pauses_the_replay_there(self):
        # Focus lost and regained are recorded input: the replay pauses where the run did, and
        # comes back behind the pause dialog, which the back key then closes.
        rec = self.path("away.rec")
        with open(rec, "w") as f:
            f.write("saucer-input 1\nseed 2\nscene game\nround 1\ngod 1\n"
                    "300 background\n400 foreground\n500 back\n")
        lines = self.run_ok("--frames", 700, "--replay", rec).lines()
        self.assertIn(e2e.EVENT.PAUSE, lines[300]["events"])
        away = lines[301:500]
        still = {(s["craft"]["x"], s["craft"]["y"], s["stage_progress"]) for s in away}
        self.assertEqual(len(still), 1, "play went on in the background or behind the dialog")
        self.assertIn(e2e.EVENT.RESUME, [e for s in lines[500:520] for e in s["events"]])
        self.assertNotEqual(lines[550]["craft"], lines[650]["craft"], "play did not come back")

    def test_unreadable_recordings_are_refused(self):
        cases = {
            "missing": None,
            "not a recording": "hello\n",
            "bad event line": "saucer-input 1\nseed 1\n12 touch sideways 0 1 2\n",
            "bad frame number": "saucer-input 1\nseed 1\n1x2 back\n",
            "round too large": "saucer-input 1\nseed 1\nround 2147483647\n",
            "round zero": "saucer-input 1\nseed 1\nround 0\n",
            "round with junk": "saucer-input 1\nseed 1\nround 1 junk\n",
            "score too large": "saucer-input 1\nseed 1\nscore 2147483647\n",
            "event with junk": "saucer-input 1\nseed 1\n12 back 3\n",
            "frame time out of range": "saucer-input 1\nseed 1\n3 dt 2.5\n",
            "stage not one stage": "saucer-input 1\nseed 1\nenemy CrowLayer\nstage 3\n",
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
