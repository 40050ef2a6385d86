"""A round played by the autoplayer: the six stages in order to the clear, and the state log's
invariants over whole games.

Waiting for enemies: nothing in the game can hurt the saucer yet, so damage, life lost, game
over and what --god prevents cannot happen in these runs. The invariants still check them on
every line (and test_invariant_check_catches_faults shows they catch faults), and
test_damage_and_game_over skips, saying so, until a run shows damage; from then on it
demands that damage costs life, that --god prevents it and that a run can end in game over."""
import saucer_e2e as e2e

ev = e2e.EVENT

STAGES = [1, 2, 4, 8, 16, 32]
# A round takes about 20000 frames; the cap only stops a run that never ends.
FRAME_CAP = 60000
LIFE_MAX_CEILING = 99  # more life points than any upgrade gives
ENERGY_MAX = 1000
TOTAL_MAX = 99999
# Play time ("t") per headless frame of 1/60 s: 1.1 times it before the last stage, up to the
# speed factor of 2 in it.
PLAY_STEP = 1.1 / 60
MAX_PLAY_STEP = 2.0 / 60
T_ROUNDING = 2e-4  # the log writes t with four decimals


def collapse(values):
    """The values with runs of repeats folded into one."""
    out = []
    for v in values:
        if not out or out[-1] != v:
            out.append(v)
    return out


def invariant_faults(lines):
    """What is wrong in a state log, as readable lines (empty when nothing is)."""
    faults = []
    prev_frame, prev_t, score_floor = -1, -1.0, None
    for line in lines:
        f = line["frame"]
        keys = list(line)
        order = [k for k in e2e.KEY_ORDER if k in line]
        if keys != order:
            faults.append("frame %d: keys out of order or unknown: %s" % (f, keys))
        if f <= prev_frame:
            faults.append("frame %d follows frame %d" % (f, prev_frame))
        if line["t"] < prev_t:
            faults.append("frame %d: t %s goes back" % (f, line["t"]))
        elif prev_frame >= 0 and line["t"] - prev_t > (f - prev_frame) * MAX_PLAY_STEP + T_ROUNDING:
            faults.append("frame %d: t %s jumps from %s" % (f, line["t"], prev_t))
        prev_frame, prev_t = f, line["t"]
        if line["scene"] != "game" or "score" not in line:
            score_floor = None  # a new game may start from 0
            continue
        life, life_max = line["life"], line["life_max"]
        if not 0 < life_max <= LIFE_MAX_CEILING:
            faults.append("frame %d: life_max %d" % (f, life_max))
        if not 0 <= life <= life_max:
            faults.append("frame %d: life %d outside 0..%d" % (f, life, life_max))
        if "energy" in line and not 0 <= line["energy"] <= ENERGY_MAX:
            faults.append("frame %d: energy %d outside 0..%d" % (f, line["energy"], ENERGY_MAX))
        if "beam" in line and not 0 <= line["beam"] <= 100:
            faults.append("frame %d: beam %d%% outside 0..100" % (f, line["beam"]))
        if not 0 <= line["total"] <= TOTAL_MAX:
            faults.append("frame %d: total %d outside 0..%d" % (f, line["total"], TOTAL_MAX))
        if not 0 <= line["stage_progress"] <= 1:
            faults.append("frame %d: stage_progress %s" % (f, line["stage_progress"]))
        if line["stage"] not in STAGES:
            faults.append("frame %d: stage %d" % (f, line["stage"]))
        if score_floor is not None and line["score"] < score_floor:
            faults.append("frame %d: score fell from %d to %d" % (f, score_floor, line["score"]))
        score_floor = line["score"]
        for e in line["events"]:
            if e.startswith(ev.LIFE_PREFIX) and int(e[len(ev.LIFE_PREFIX):]) != life:
                faults.append("frame %d: event %s but life %d" % (f, e, life))
        if ev.GAME_OVER in line["events"] and life != 0:
            faults.append("frame %d: game over with life %d" % (f, life))
    return faults


class LevelFlowTest(e2e.E2ETestCase):
    def test_god_round_passes_the_six_stages_in_order_and_clears(self):
        for seed in (3, 11):
            with self.subTest(seed=seed):
                lines = self.run_ok("--scene", "game", "--round", 1, "--seed", seed,
                                    "--autoplay", "--god", "--until", ev.CLEAR,
                                    "--frames", FRAME_CAP).lines()
                game = [line for line in lines if "stage" in line]
                self.assertTrue(game, "no game was played")
                self.assertEqual(collapse(line["stage"] for line in game), STAGES,
                                 "stages seen in the log")
                stage_events = [(line["frame"], e) for line in lines for e in line["events"]
                                if e.startswith(ev.STAGE_PREFIX)]
                names = [e for _, e in stage_events]
                if names[:1] == [ev.STAGE_PREFIX + "1"]:
                    names = names[1:]
                self.assertEqual(names, [ev.STAGE_PREFIX + str(s) for s in STAGES[1:]])
                # Each event is on the line where its stage first shows.
                first_seen = {}
                for line in game:
                    first_seen.setdefault(line["stage"], line["frame"])
                for frame, e in stage_events:
                    self.assertEqual(frame, first_seen[int(e[len(ev.STAGE_PREFIX):])], e)
                clears = [line["frame"] for line in lines if ev.CLEAR in line["events"]]
                self.assertEqual(clears, [lines[-1]["frame"]],
                                 "one clear, ending the run (frame cap %d)" % FRAME_CAP)
                self.assertLess(lines[-1]["frame"], FRAME_CAP - 1)
                # t is play time: 1.1 x each 1/60 s frame until the last stage speeds up.
                early = [line for line in game if line["stage"] < 32]
                for a, b in zip(early, early[1:]):
                    self.assertAlmostEqual(b["t"] - a["t"], (b["frame"] - a["frame"]) * PLAY_STEP,
                                           delta=T_ROUNDING, msg="frame %d" % b["frame"])
                self.assertGreater(lines[-1]["t"] - early[-1]["t"],
                                   (lines[-1]["frame"] - early[-1]["frame"]) * PLAY_STEP,
                                   "the ground stage speeds play up")
                self.assertEqual(lines[-1]["stage"], 32)
                self.assertEqual(collapse(line["round"] for line in game), [1, 2],
                                 "the clear moves the round on by one")

    def test_invariants_hold_over_autoplayed_games(self):
        # Without --god: a run ends at game over (and its result screen) or at the clear.
        for seed in (1, 2, 5):
            with self.subTest(seed=seed):
                r = self.run_ok("--scene", "game", "--round", 1, "--seed", seed, "--autoplay",
                                "--until", "result", "--frames", 24000)
                lines = r.lines()
                self.assertGreater(len(lines), 1000)
                self.assertGreater(max(line.get("score", 0) for line in lines), 0,
                                   "the autoplayer collected nothing")
                faults = invariant_faults(lines)
                self.assertEqual(faults[:20], [], "%d faults" % len(faults))

    def test_damage_and_game_over(self):
        seed = 2
        plain = self.run_ok("--scene", "game", "--round", 1, "--seed", seed, "--autoplay",
                            "--until", "gameover", "--frames", 24000).lines()
        hurt = [line for line in plain if ev.DAMAGE in line["events"]]
        if not hurt:
            self.skipTest("waits for enemies: nothing can hurt the saucer yet")
        self.assertLess(min(line["life"] for line in hurt), hurt[0]["life_max"])
        self.assertIn(ev.GAME_OVER, plain[-1]["events"], "the run ends in game over")
        self.assertEqual(plain[-1]["life"], 0)
        god = self.run_ok("--scene", "game", "--round", 1, "--seed", seed, "--autoplay",
                          "--god", "--frames", plain[-1]["frame"] + 1).lines()
        for line in god:
            if "life" in line:
                self.assertNotIn(ev.DAMAGE, line["events"], "frame %d" % line["frame"])
                self.assertEqual(line["life"], line["life_max"], "frame %d" % line["frame"])

    def test_invariant_check_catches_faults(self):
        # A hand-made log with one fault per line, so the check above cannot pass blindly.
        good = {"frame": 0, "t": 0.0167, "scene": "game", "round": 1, "stage": 1,
                "stage_progress": 0.0, "score": 5, "life": 3, "life_max": 3, "total": 0,
                "beam": 0, "energy": 1000, "craft": {"x": 1, "y": 2}, "moving": 0,
                "beam_on": False, "beam_locked": False, "events": []}
        cases = [
            ({"score": 4}, "score fell"),
            ({"life": 4}, "life 4 outside"),
            ({"life": -1}, "life -1 outside"),
            ({"energy": 1001}, "energy 1001"),
            ({"total": 100000}, "total 100000"),
            ({"stage": 3}, "stage 3"),
            ({"events": [ev.GAME_OVER]}, "game over with life 3"),
            ({"events": [ev.DAMAGE, ev.LIFE_PREFIX + "2"]}, "event life:2 but life 3"),
        ]
        for change, fault in cases:
            with self.subTest(fault):
                bad = dict(good, frame=1, t=0.0333, **change)
                faults = invariant_faults([good, bad])
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(fault, faults[0])
        self.assertEqual(invariant_faults([good, dict(good, frame=1, t=0.0333, score=6)]), [])
        repeated = invariant_faults([good, dict(good, t=0.0333)])
        self.assertIn("follows frame", repeated[0])
        swapped = dict(good, frame=1, t=0.0333)
        swapped = {"t": swapped.pop("t"), **swapped}
        self.assertIn("out of order", invariant_faults([good, swapped])[0])
        self.assertIn("goes back", invariant_faults([good, dict(good, frame=1, t=0.01)])[0])
        self.assertIn("jumps", invariant_faults([good, dict(good, frame=1, t=0.2)])[0])
        still = dict(good, frame=1)  # a paused game or another screen: t stands still
        self.assertEqual(invariant_faults([good, still]), [])


if __name__ == "__main__":
    e2e.main()
