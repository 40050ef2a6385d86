#include "game/app/Screens.h"

#include "game/app/PlayerStatus.h"
#include "game/play/GameScene.h"

namespace Screens {

bool exists(const std::string& name) {
    return name == "game";
}

const char* names() {
    return "game";
}

// Until the splash, title and the other screens exist, the app opens on a game.
const char* first() {
    return "game";
}

engine::Scene* make(const std::string& name, int round) {
    if (name == "game") {
        PlayerStatus* status = PlayerStatus::getInstance();
        status->reset();
        status->setCurrentRound(round);
        return GameScene::scene();
    }
    return nullptr;
}

}  // namespace Screens
