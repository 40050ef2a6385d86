#include "game/app/Screens.h"

#include "game/app/PlayerStatus.h"
#include "game/play/GameScene.h"
#include "game/screens/SandboxScene.h"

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

constexpr Entry SCREENS[] = {
    {"game", newGame},
    {"sandbox", sandbox},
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

// Until the splash, title and the other screens exist, the app opens on a game.
const char* first() {
    return "game";
}

engine::Scene* make(const std::string& name, const Start& start) {
    const Entry* e = find(name);
    return e ? e->make(start) : nullptr;
}

}  // namespace Screens
