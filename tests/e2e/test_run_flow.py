"""Whole runs through the level flow: levels in a row through the clear dialog, and a run to
game over whose coins reach the saved total exactly once."""
import saucer_e2e as e2e

ev = e2e.EVENT

# Three levels take about 65000 frames; the cap only stops a run that never ends.
THREE_LEVELS_CAP = 80000
LOG_EVERY = 30


def rounds_in_order(lines):
    out = []
    for line in lines:
        if "round" in line and (not out or out[-1] != line["round"]):
            out.append(line["round"])
    return out


class RunFlowTest(e2e.E2ETestCase):
    def test_god_run_plays_levels_in_a_row_through_the_clear_dialog(self):
        lines = self.run_ok("--scene", "game", "--autoplay", "--god", "--seed", 1,
                            "--until", ev.GAME_OVER, "--frames", THREE_LEVELS_CAP,
                            "--state-every", LOG_EVERY).lines()
        rounds = rounds_in_order(lines)
        self.assertGreaterEqual(len(rounds), 3, rounds)
        self.assertEqual(rounds, list(range(1, len(rounds) + 1)))
        events = [(line["frame"], e) for line in lines for e in line["events"]]
        names = [e for _, e in events]
        self.assertGreaterEqual(names.count(ev.DIALOG_CLEAR), 2)
        self.assertEqual(names.count(ev.BANNER), len(rounds))
        # Each clear brings the dialog up, then a new level opens with its banner.
        for i, name in enumerate(names):
            if name != ev.CLEAR or i + 1 == len(names):
                continue
            after = [n for n in names[i + 1:] if n in (ev.DIALOG_CLEAR, ev.BANNER, ev.CLEAR)]
            self.assertEqual(after[:2], [ev.DIALOG_CLEAR, ev.BANNER], "frame %d" % events[i][0])
        # The score is carried from level to level, never reset.
        scores = [line["score"] for line in lines if "score" in line]
        self.assertEqual(scores, sorted(scores))
        first_of = {}
        for line in lines:
            if "round" in line:
                first_of.setdefault(line["round"], line["score"])
        self.assertGreater(first_of[3], first_of[2])
        self.assertGreater(first_of[2], 0)
        # The dialog shows in the log while it is up, and play's bombs and items are counted.
        self.assertIn("clear", {line.get("dialog") for line in lines})
        self.assertTrue(any(line["items"]["bombs"] > 0 for line in lines if "items" in line))
        self.assertIn(ev.BOMB_GET, names)
        # Nothing reaches the total before the run ends.
        self.assertEqual({line["total"] for line in lines if "total" in line}, {0})

    def test_a_run_to_game_over_adds_exactly_its_coins_to_the_total_once(self):
        settings = self.path("settings.txt")
        # Round 10's star balls end a game within minutes; every frame is logged, so the few
        # between the total's write and the scene's end are seen.
        lines = self.run_ok("--scene", "game", "--round", 10, "--autoplay", "--seed", 4,
                            "--until", "result", "--frames", 40000, "--state-every", 1,
                            settings=settings).lines()
        names = [e for line in lines for e in line["events"]]
        if not any("enemies" in line for line in lines):
            self.skipTest("no enemies in this build: no game over to count")
        self.assertEqual(names.count(ev.GAME_OVER), 1)
        self.assertEqual(names[-1], ev.SCENE_PREFIX + "result")
        game = [line for line in lines if "total" in line]
        final_score = game[-1]["score"]
        totals = [line["total"] for line in game]
        self.assertEqual(totals[0], 0)
        self.assertEqual(len(set(totals)), 1 if final_score == 0 else 2, "written once")
        with open(settings, encoding="utf-8") as f:
            saved = dict((k.strip(), v.strip()) for k, v in
                         (l.split("=", 1) for l in f if "=" in l and not l.startswith("#")))
        self.assertEqual(int(saved.get("total", "0")), final_score)


if __name__ == "__main__":
    e2e.main()
