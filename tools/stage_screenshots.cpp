// Plays one descent through the backdrop stages headless, collecting coins at a steady rate,
// and writes a picture of each stage once it is in place, of each hand-over shortly after the
// next stage starts rising, and of the landing.
//
//   stage_screenshots [--assets DIR] [--out DIR]   (default out: build/screenshots)

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlRenderDevice.h"
#include "game/app/AppInfo.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/StageType.h"

namespace {

constexpr float FRAME_DT = 1.0f / 60;
// The game scene's play-time factor, and its last-stage speed-up to twice over 3 s.
constexpr float PLAY_FACTOR = 1.1f;
constexpr float SPEED_UP_MAX = 2.0f;
constexpr float SPEED_UP_TIME = 3.0f;  // s
// Coins a busy player pulls in (per second of play time).
constexpr float COINS_PER_SECOND = 8.0f;
// How long after a hand-over starts its picture is taken (s), and how long the ground is
// watched rising before its first picture.
constexpr float HANDOVER_DELAY = 2.0f;
constexpr float GROUND_DELAY = 6.0f;
// Give up after this much play time (s): a stage that never arrives is a fault.
constexpr float MAX_PLAY_TIME = 900.0f;

struct Shot {
    std::string name;
    bool taken = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string assets = SAUCER_ASSETS;
    std::string outDir = "build/screenshots";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--assets") == 0) {
            assets = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            outDir = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--assets DIR] [--out DIR]\n", argv[0]);
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }

    auto device =
        engine::SdlRenderDevice::createHeadless(AppInfo::DESIGN_WIDTH, AppInfo::DESIGN_HEIGHT);
    if (!device) return 1;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(AppInfo::DESIGN_WIDTH, AppInfo::DESIGN_HEIGHT);
    director->setRenderDevice(device.get());
    engine::Texture2D::setDevice(device.get());
    engine::FileUtils::shared().setResourceRoot(assets);
    engine::FileUtils::shared().setSearchPaths({"images/hd"});

    engine::Scene* scene = engine::Scene::create();
    BackgroundLayer* background = BackgroundLayer::create();
    if (!scene || !background) return 1;
    scene->addChild(background);
    director->runWithScene(scene);

    int written = 0;
    auto frame = [&](const std::string& shot) {
        director->setRasterizeNextFrame(!shot.empty());
        director->mainLoop(FRAME_DT);
        if (shot.empty()) return;
        const std::string path = outDir + "/" + shot + ".png";
        if (engine::savePng(*device, path)) {
            std::printf("wrote %s\n", path.c_str());
            ++written;
        }
    };

    bool arrivedShot[StageType::COUNT + 1] = {};
    bool handoverShot[StageType::COUNT + 1] = {};
    float handoverTime[StageType::COUNT + 1] = {};
    float coinDebt = 0, playTime = 0, groundTime = 0;
    bool landedShot = false;
    frame("");  // enter the scene
    while (!landedShot && playTime < MAX_PLAY_TIME) {
        std::string shot;
        AbstractStageLayer* current = background->getCurrentStage();
        AbstractStageLayer* previous = background->getPreviousStage();
        const int order = StageType::orderOf(current->getCurrentStageType());
        const bool ground = background->isGroundStage();

        if (background->isLanded()) {
            shot = "stage-6-landed";
            landedShot = true;
        } else if (ground && groundTime >= GROUND_DELAY && !arrivedShot[order]) {
            // The ground arrives only by landing: show it on its way up.
            shot = "stage-6";
            arrivedShot[order] = true;
        } else if (!ground && current->isArrived() && !arrivedShot[order]) {
            shot = "stage-" + std::to_string(order);
            arrivedShot[order] = true;
        } else if (previous && previous->isEnded() && !handoverShot[order]) {
            handoverTime[order] += FRAME_DT * PLAY_FACTOR;
            if (handoverTime[order] >= HANDOVER_DELAY) {
                shot = "handover-" + std::to_string(order - 1) + "-" + std::to_string(order);
                handoverShot[order] = true;
            }
        }

        float d = FRAME_DT * PLAY_FACTOR;
        if (ground && previous && previous->isEnded()) {
            d = FRAME_DT * std::min(SPEED_UP_MAX, 1.0f + groundTime / SPEED_UP_TIME);
            groundTime += FRAME_DT;
        }
        background->update(d);
        coinDebt += COINS_PER_SECOND * d;
        while (coinDebt >= 1) {
            background->addScore(1);
            coinDebt -= 1;
        }
        playTime += d;
        frame(shot);
    }
    const int missing = landedShot ? 0 : 1;
    std::printf("%d pictures, %.1f s of play%s\n", written, playTime,
                missing ? " (never landed)" : "");
    engine::Director::purge();
    return missing || written == 0 ? 1 : 0;
}
