#include <cstdio>
#include <memory>
#include <string>

#include "game/app/AppDelegate.h"
#include "platform/desktop/DemoApp.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Runner.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = desktop::parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "saucer: %s\n%s", error.c_str(), desktop::usageText());
        return 2;
    }
    if (options->help) {
        std::fputs(desktop::usageText(), stdout);
        return 0;
    }
    // The game's first screen plugs in here as it lands; until then the engine demo runs.
    return desktop::runDesktop(*options, [](const desktop::Options&) {
        return std::make_unique<AppDelegate>([] { return desktop::makeDemoScene(); });
    });
}
