#include "game/app/Screens.h"

#include "game/app/PlayerStatus.h"
#include "game/play/GameScene.h"
#include "game/screens/HelpScene.h"
#include "game/screens/ResultScene.h"
#include "game/screens/SandboxScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SplashScene.h"
#include "game/screens/TitleScene.h"

namespace Screens {

namespace {

// A game starts a new run at the round asked for.
engine::Scene* newGame(const Start& start) {
    PlayerStatus* status = PlayerStatus::getInstance();
    status->reset();
    status->setCurrentRound(start.round);
    return GameScene::scene();
}

// One enemy kind over its stage: see SandboxScene.
engine::Scene* sandbox(const Start& start) {
    return SandboxScene::scene(start.enemy, start.stage, start.round);
}

// The end of a run that reached the round asked for, with the score asked for.
engine::Scene* result(const Start& start) {
    PlayerStatus::getInstance()->setCurrentRound(start.round);
    return ResultScene::scene(start.score);
}

constexpr Entry SCREENS[] = {
    {"splash", [](const Start&) { return SplashScene::scene(); }},
    // Started by hand, the title counts no start: that is the splash's job.
    {"title", [](const Start&) { return TitleScene::scene(false); }},
    {"help", [](const Start&) { return HelpScene::scene(); }},
    {"game", newGame},
    {"sandbox", sandbox},
    {"shop", [](const Start&) { return ShopScene::scene(); }},
    {"result", result},
};

const Entry* find(const std::string& name) {
    for (const Entry& e : SCREENS)
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace

std::span<const Entry> all() {
    return SCREENS;
}

bool exists(const std::string& name) {
    return find(name) != nullptr;
}

const std::string& names() {
    static const std::string joined = [] {
        std::string s;
        for (const Entry& e : SCREENS) {
            if (!s.empty()) s += ", ";
            s += e.name;
        }
        return s;
    }();
    return joined;
}

const char* first() {
    return "splash";
}

engine::Scene* make(const std::string& name, const Start& start) {
    const Entry* e = find(name);
    return e ? e->make(start) : nullptr;
}

}  // namespace Screens
