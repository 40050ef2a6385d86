// A running game scene for the game benchmarks: the design window on a recording device,
// silence, the action button held until the beam is fully out, and the scene's own frame step
// switched off so that the benchmark steps it by hand.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RecordingDevice.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/controls/VirtualButtons.h"
#include "game/play/GameScene.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"

class BenchGame {
  public:
    static constexpr float FRAME = 1.0f / 60;

    // A game at round with the random source seeded; before() runs once the scene is
    // assembled, before the beam comes out.
    template <typename Before>
    BenchGame(int round, unsigned seed, Before before) {
        engine::seedRandom(seed);
        engine::AudioEngine::setShared(std::make_unique<engine::SilentAudioEngine>());
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&device);
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        PlayerStatus::getInstance()->reset();
        PlayerStatus::getInstance()->setCurrentRound(round);
        director->runWithScene(GameScene::scene());
        game = GameScene::_instance;
        if (!game || !game->getPlayerLayer()) return;
        before(game);
        std::optional<engine::Point> action =
            VirtualButtons::shared().centre(VirtualButton::Action);
        if (!action) return;
        director->getTouchDispatcher()->handleTouch(engine::TouchPhase::Began, 1, *action);
        for (int i = 0; i < 600 && extension() < UfoBeam::MAX_EXTENSION; ++i)
            frame();
        // The scene steps itself from here on only when we say so.
        game->unscheduleUpdate();
        ready = extension() >= UfoBeam::MAX_EXTENSION;
    }
    ~BenchGame() {
        engine::Director::purge();
        engine::AutoreleasePool::shared().drain();
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        VirtualButtons::shared().clearAll();
    }

    float extension() const { return game->getPlayerLayer()->getVisibleBeam()->getPercentage(); }
    // The beam would run dry in seconds; topping it up keeps it out for the whole run.
    void refill() {
        LifeGauge* energy = game->getBeamGauge()->getLifeGauge();
        energy->setLife(energy->getMaxLife(), false);
    }
    // What one call of a measured piece of work cost.
    struct Cost {
        double seconds = 0;
        long allocations = 0;
    };
    template <typename Work>
    static Cost measure(Work work) {
        allocation_counter::reset();
        allocation_counter::start();
        const auto begin = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        allocation_counter::stop();
        return {std::chrono::duration<double>(end - begin).count(),
                static_cast<long>(allocation_counter::count())};
    }

    // The engine's frame around the step: actions, timers, drawing, the autorelease drain.
    static void frame() { engine::Director::getInstance()->mainLoop(FRAME); }

    engine::RecordingDevice device;
    GameScene* game = nullptr;
    bool ready = false;
};
