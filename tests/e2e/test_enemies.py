"""Enemies end to end: the sandbox screen and its bad options, every kind in it, and what
enemies do to a game the autoplayer plays (the damage and life events agree, one life point at
a time; the first half minute of round 1 costs nothing; bullets are seen and dodged)."""
import saucer_e2e as e2e

ev = e2e.EVENT


class EnemiesTest(e2e.E2ETestCase):
    def test_sandbox_shows_only_the_kind_asked_for(self):
        r = self.run_ok("--scene", "sandbox", "--enemy", "CrowLayer", "--god", "--frames", 900,
                        "--state-every", 30)
        lines = r.lines()
        self.assertTrue(all(line["scene"] == "sandbox" for line in lines))
        seen = set()
        for line in lines:
            seen.update(line.get("enemies", {}))
        self.assertEqual(seen, {"CrowLayer"})
        self.assertGreater(max(line["enemies"].get("CrowLayer", 0) for line in lines), 1)
        # The crows' sky stage, fast-forwarded into place.
        self.assertEqual(lines[-1]["stage"], 16)

    def test_bad_kinds_stages_and_rounds_are_errors(self):
        for args, says in [(["--enemy", "Crow"], "CrowLayer"),
                           ([], "there are"),
                           (["--enemy", "CrowLayer", "--stage", "3"], "--stage"),
                           (["--enemy", "CrowLayer", "--stage", "32"], "--stage"),
                           (["--enemy", "CrowLayer", "--round", "0"], "--round")]:
            with self.subTest(args=args):
                r = self.saucer("--scene", "sandbox", "--frames", 5, *args, log=False)
                self.assertEqual(r.returncode, 2)
                self.assertIn(says, r.stderr)

    def test_enemies_cost_one_life_point_at_a_time_until_the_game_is_over(self):
        # Round 10 opens with star balls: the autoplayer is hit within a minute or two.
        r = self.run_ok("--scene", "game", "--round", 10, "--seed", 4, "--autoplay",
                        "--until", ev.GAME_OVER, "--frames", 12000)
        lines = r.lines()
        life = lines[0]["life"]
        hits = 0
        for line in lines:
            for e in line["events"]:
                if e == ev.DAMAGE:
                    hits += 1
                elif e.startswith(ev.LIFE_PREFIX):
                    life -= 1
                    self.assertEqual(int(e[len(ev.LIFE_PREFIX):]), life)
        self.assertGreater(hits, 0)
        self.assertEqual(hits, lines[0]["life"] - life)
        self.assertIn(ev.GAME_OVER, lines[-1]["events"])
        self.assertEqual(lines[-1]["life"], 0)
        self.assertGreater(max(sum(line["enemies"].values()) for line in lines), 5)

    def test_an_invincible_autoplayer_beams_through_a_crowded_round(self):
        # Round 20 fills space with star balls: an autoplayer that only beams where no enemy is
        # caught stops collecting after its first seconds (some 20-36 coins in 6000 frames, for
        # ever short of the quota). Under --god it goes on beaming once it has waited a while.
        for seed in (1, 4):
            with self.subTest(seed=seed):
                r = self.run_ok("--scene", "game", "--round", 20, "--seed", seed, "--autoplay",
                                "--god", "--frames", 6000, "--state-every", 600)
                self.assertGreater(r.lines()[-1]["score"], 60)

    def test_every_shooting_and_dodging_kind_plays_in_the_sandbox(self):
        # (kind, round): the hovering shooters come from round 4 on.
        for kind, round_ in [("Plane2Layer", 4), ("Raijin1Layer", 4), ("Raijin2Layer", 8),
                             ("Robot1Layer", 6), ("Cloud1Layer", 5), ("Ufo1Layer", 4),
                             ("Meteorite1Layer", 3), ("Plane3Layer", 10)]:
            with self.subTest(kind=kind):
                r = self.run_ok("--scene", "sandbox", "--enemy", kind, "--round", round_,
                                "--god", "--frames", 720, "--state-every", 10)
                lines = r.lines()
                seen = set()
                for line in lines:
                    seen.update(line.get("enemies", {}))
                self.assertEqual(seen, {kind})
                self.assertGreater(max(line["enemies"].get(kind, 0) for line in lines), 0)
                if kind in ("Plane2Layer", "Raijin1Layer", "Raijin2Layer", "Robot1Layer"):
                    self.assertGreater(max(line.get("bullets", 0) for line in lines), 0)

    def test_the_first_half_minute_of_round_one_costs_no_life(self):
        for seed in range(1, 6):
            with self.subTest(seed=seed):
                r = self.run_ok("--scene", "game", "--round", 1, "--seed", seed, "--autoplay",
                                "--frames", 1860)
                hurt = [line["t"] for line in r.lines() if ev.DAMAGE in line["events"]]
                self.assertEqual(hurt, [])

    def test_the_autoplayer_sees_and_dodges_bullets(self):
        # Three planes firing pairs of curving bullets for a minute: a craft that stands still
        # is hit again and again; the autoplayer is hit at most once a run.
        def hits(*extra, seed):
            r = self.run_ok("--scene", "sandbox", "--enemy", "Plane2Layer", "--round", 9,
                            "--seed", seed, "--frames", 3600, *extra)
            lines = r.lines()
            self.assertGreater(max(line.get("bullets", 0) for line in lines), 5)
            return sum(ev.DAMAGE in line["events"] for line in lines)

        self.assertGreaterEqual(hits(seed=1), 2)
        for seed in (1, 2, 3):
            with self.subTest(seed=seed):
                self.assertLessEqual(hits("--autoplay", seed=seed), 1)


if __name__ == "__main__":
    e2e.main()
