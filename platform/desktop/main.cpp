/*
 * Starts the desktop game: reads the command line, checks it, sets the process-wide play switches
 * and hands over to runDesktop, whose result becomes the exit status. Wrong input ends with a
 * message on stderr and status 2 before the runner starts, while asking for help prints the usage
 * and returns 0. The runner gets two callbacks, one that builds the app delegate and one that asks
 * the auto player for its next move.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/Screens.h"
#include "game/enemies/EnemyKinds.h"
#include "game/play/PlayLog.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Recording.h"
#include "platform/desktop/Runner.h"
#include "tools/autoplay/AutoPlayer.h"

int main(int argc, char** argv) {
    std::string error;
    auto parsed = desktop::parseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "saucer: %s\n%s", error.c_str(), desktop::usageText());
        return 2;
    }
    desktop::Options options = *parsed;
    if (options.help) {
        std::fputs(desktop::usageText(), stdout);
        return 0;
    }
    if (!options.replay.empty()) {
        desktop::InputRecording recording;
        if (!desktop::InputRecording::load(options.replay, recording, error)) {
            std::fprintf(stderr, "saucer: %s\n", error.c_str());
            return 2;
        }
        // Applied before the checks below, so whatever it changes in the options goes through them
        // too.
        recording.applyTo(options);
    }
    if (!options.scene.empty() && !Screens::exists(options.scene)) {
        std::fprintf(stderr, "saucer: unknown scene %s (there are: %s)\n%s", options.scene.c_str(),
                     Screens::names().c_str(), desktop::usageText());
        return 2;
    }

    // The enemy name is checked only for the sandbox scene; with another scene it is passed on as
    // it is.
    if (options.scene == "sandbox" && !EnemyKinds::isKnown(options.enemy)) {
        std::string kinds;
        for (const std::string& label : EnemyKinds::labels())
            kinds += (kinds.empty() ? "" : ", ") + label;
        std::fprintf(stderr, "saucer: unknown enemy kind '%s' (there are: %s)\n",
                     options.enemy.c_str(), kinds.c_str());
        return 2;
    }

    PlayOptions::shared().god = options.god;
    // Events cost nothing unless a tool reads them.
    PlayLog::shared().setEnabled(!options.stateLog.empty() || !options.until.empty() ||
                                 options.autoplay);
    std::string first = options.scene.empty() ? Screens::first() : options.scene;
    Screens::Start start;
    start.round = options.round;
    start.score = options.score;
    start.enemy = options.enemy;
    start.stage = options.stage;
    AutoPlayer autoPlayer;
    // first and start are copied into the factory, while the auto player is captured by reference:
    // it lives in main's frame, which lasts until runDesktop returns.
    return desktop::runDesktop(
        options,
        [first, start](const desktop::Options&) {
            // A desktop window may be any shape: the portrait game is letterboxed in it.
            return std::make_unique<AppDelegate>(
                [first, start] { return Screens::make(first, start); },
                AppDelegate::Orientation::PORTRAIT);
        },
        [&autoPlayer] {
            AutoPlayer::Intent want = autoPlayer.decide();
            return desktop::AutoplayIntent{want.left, want.right, want.action, want.tap};
        });
}
