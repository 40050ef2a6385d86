#include "game/app/Screens.h"

#include "game/app/PlayerStatus.h"
#include "game/play/GameScene.h"
#include "game/screens/HelpScene.h"
#include "game/screens/ResultScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SplashScene.h"
#include "game/screens/TitleScene.h"

namespace Screens {

namespace {

struct Entry {
    const char* name;
    engine::Scene* (*make)(const StartOptions&);
};

const Entry SCREENS[] = {
    {"splash", [](const StartOptions&) { return SplashScene::scene(); }},
    // Started by hand, a title counts no start: that is the splash's job.
    {"title", [](const StartOptions&) { return TitleScene::scene(false); }},
    {"help", [](const StartOptions&) { return HelpScene::scene(); }},
    {"game",
     [](const StartOptions& o) {
         PlayerStatus* status = PlayerStatus::getInstance();
         status->reset();
         status->setCurrentRound(o.round);
         return GameScene::scene();
     }},
    {"shop", [](const StartOptions&) { return ShopScene::scene(); }},
    {"result",
     [](const StartOptions& o) {
         // The run that ended: its round decides the level record.
         PlayerStatus::getInstance()->setCurrentRound(o.round);
         return ResultScene::scene(o.score);
     }},
};

const Entry* find(const std::string& name) {
    for (const Entry& e : SCREENS) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

}  // namespace

bool exists(const std::string& name) {
    return find(name) != nullptr;
}

const std::string& names() {
    static const std::string list = [] {
        std::string s;
        for (const Entry& e : SCREENS)
            s += (s.empty() ? "" : ", ") + std::string(e.name);
        return s;
    }();
    return list;
}

const char* first() {
    return "splash";
}

engine::Scene* make(const std::string& name, const StartOptions& options) {
    const Entry* e = find(name);
    return e ? e->make(options) : nullptr;
}

}  // namespace Screens
