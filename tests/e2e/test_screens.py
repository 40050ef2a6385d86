"""The screens around play, driven through their on-screen buttons by the autoplayer: the
first start (splash, help, title, game), the result screen to the shop and back into a game,
and the whole app from a fresh install through a game over, the shop and the next game."""
import saucer_e2e as e2e

ev = e2e.EVENT
SCENE = ev.SCENE_PREFIX
BUY = ev.PURCHASE_PREFIX

# The shop's prices by upgrade and level (life, speed, beam).
PRICES = {0: {1: 1000, 2: 3000}, 1: {1: 3000, 2: 3000}, 2: {1: 5000, 2: 15000}}
# A whole game by the autoplayer, to its game over, fits well inside this.
FULL_RUN_FRAMES = 120000


def read_settings(path):
    values = {}
    with open(path) as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.split("=")
                values[key.strip()] = int(value)
    return values


def screens(*names):
    """The events that report these screens, in order: screens("title") == ["scene:title"]."""
    return [SCENE + n for n in names]


def events(lines, prefixes=(SCENE, BUY)):
    return [e for line in lines for e in line["events"] if e.startswith(prefixes)]


def spent(buys):
    """Coins the purchases in the log cost, levels counted up from 1."""
    level = {0: 1, 1: 1, 2: 1}
    total = 0
    for b in buys:
        row = int(b.split(":")[1])
        total += PRICES[row][level[row]]
        level[row] += 1
    return total


class ScreensTest(e2e.E2ETestCase):
    def test_first_start_goes_splash_help_title_into_a_game_and_counts_one_start(self):
        settings = self.path("fresh.txt")
        lines = self.run_ok("--autoplay", "--seed", 1, "--frames", 900,
                            settings=settings).lines()
        self.assertEqual(events(lines), screens("splash", "help", "title", "game"))
        saved = read_settings(settings)
        self.assertEqual(saved["bootCount"], 1)
        self.assertEqual(saved["showFlagHelp"], 0)
        # Pictures decode off the main thread, yet the screens change on the same frames.
        again = self.run_ok("--autoplay", "--seed", 1, "--frames", 900,
                            settings=self.path("fresh-again.txt"))
        self.assertEqual(again.lines(), lines)
        # The next start skips the help page and counts again; --until title stops there.
        lines = self.run_ok("--autoplay", "--seed", 1, "--until", "title",
                            settings=settings).lines()
        self.assertEqual(events(lines), screens("splash", "title"))
        self.assertEqual(lines[-1]["scene"], "title")
        self.assertEqual(read_settings(settings)["bootCount"], 2)

    def test_result_screen_leads_to_the_shop_which_buys_what_it_can_and_back_into_a_game(self):
        settings = self.path("rich.txt")
        with open(settings, "w") as f:
            f.write("total = 5000\nbootCount = 1\nshowFlagHelp = 0\n")
        lines = self.run_ok("--autoplay", "--seed", 1, "--scene", "result", "--score", 400,
                            "--frames", 1500, settings=settings).lines()
        seen = events(lines)
        scenes = [e for e in seen if e.startswith(SCENE)]
        buys = [e for e in seen if e.startswith(BUY)]
        self.assertEqual(collapse(scenes), screens("result", "title", "shop", "title", "game"))
        # 5000 coins: life to 2 (1000), then life to 3 (3000); 1000 pays for nothing more.
        self.assertEqual(buys, [BUY + "0", BUY + "0"])
        saved = read_settings(settings)
        self.assertEqual(saved["total"], 5000 - spent(buys))
        self.assertEqual(saved["property1"], 3)
        self.assertEqual(saved["best"], 400)
        # The result screen counted its score up before it let the player go.
        result = [l for l in lines if l["scene"] == "result"]
        self.assertGreater(len(result), 100)

    def test_from_a_fresh_install_through_a_game_over_the_shop_and_into_the_next_game(self):
        settings = self.path("install.txt")
        r = self.run_ok("--autoplay", "--seed", 1, "--frames", FULL_RUN_FRAMES,
                        "--state-every", 30, settings=settings)
        lines = r.lines()
        seen = events(lines, (SCENE, BUY, ev.GAME_OVER))
        scenes = collapse([e for e in seen if e.startswith(SCENE)])
        self.assertEqual(scenes[:4], screens("splash", "help", "title", "game"))
        if not any("enemies" in l for l in lines):
            self.skipTest("no enemies in this build: nothing ends a game")
        self.assertIn(ev.GAME_OVER, seen,
                      "the autoplayer lost no game within %d frames" % FULL_RUN_FRAMES)
        self.assertEqual(scenes[:9], screens("splash", "help", "title", "game", "result", "title",
                                             "shop", "title", "game"))
        # The coins of every game that ended, less what the shop took, are what the file
        # holds (a game still going has banked nothing yet).
        buys = [e for e in seen if e.startswith(BUY)]
        self.assertEqual(read_settings(settings).get("total", 0),
                         sum(ended_game_scores(lines)) - spent(buys))


def collapse(values):
    out = []
    for v in values:
        if not out or out[-1] != v:
            out.append(v)
    return out


def ended_game_scores(lines):
    """The final score of each game that reached its game over, in order."""
    scores, best, over = [], 0, False
    for l in lines:
        # The frames between a game over and the result screen still show the old score.
        if "scene:game" in l["events"]:
            over = False
        if l["scene"] == "game" and "score" in l and not over:
            best = max(best, l["score"])
        if ev.GAME_OVER in l["events"]:
            scores.append(best)
            best, over = 0, True
    return scores


if __name__ == "__main__":
    e2e.main()
