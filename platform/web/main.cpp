#include <emscripten.h>

#include "game/app/PlayerStatus.h"
#include "game/play/PlayLog.h"
#include "platform/shared/DesktopServices.h"
#include "platform/web/WebRunner.h"

namespace {

web::WebRunner g_runner;

void runFrame() {
    g_runner.frame();
}

}  // namespace

// What the page and its test may ask of the game beyond playing it: the saved coin total,
// coins added through the same path the game uses when a run pays out, a best score saved and
// the best the rankings show, and where the craft is.
extern "C" {
// The craft's x in design points, or -1 when no game is being played.
EMSCRIPTEN_KEEPALIVE float saucer_craft_x() {
    PlaySnapshot s;
    return capturePlaySnapshot(s) ? s.craftX : -1.0f;
}
EMSCRIPTEN_KEEPALIVE int saucer_coin_total() {
    return CoinTotal::read();
}
EMSCRIPTEN_KEEPALIVE int saucer_add_coins(int coins) {
    return CoinTotal::add(coins);
}
// A best score kept through the path of the result screen (it reports to the rankings).
EMSCRIPTEN_KEEPALIVE int saucer_save_best(int score) {
    return Records::saveBest(score);
}
// The best score the rankings show, or -1 without rankings.
EMSCRIPTEN_KEEPALIVE int saucer_rankings_best() {
    platform::DesktopServices* services = platform::DesktopServices::shared();
    return services ? static_cast<int>(services->leaderboard().bestScore) : -1;
}
}

int main() {
    if (!g_runner.start()) return 1;
    // The browser calls the frame at its display rate; main returns to it at once.
    emscripten_set_main_loop(runFrame, 0, 0);
    return 0;
}
