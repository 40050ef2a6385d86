/*
 * Checks a kind and a stage, keeps them in file-level state and returns an ordinary game scene,
 * with current() giving that setup to whoever asks.
 */
#include "game/screens/SandboxScene.h"

#include "game/app/PlayerStatus.h"
#include "game/enemies/EnemyKinds.h"
#include "game/enemies/EnemyLayer.h"
#include "game/play/GameScene.h"
#include "game/stage/StageType.h"

namespace SandboxScene {

namespace {

Setup g_setup;
bool g_active = false;

}  // namespace

engine::Scene* scene(const std::string& kind, int stage, int round) {
    if (!EnemyKinds::isKnown(kind)) return nullptr;
    if (stage == 0) stage = EnemyLayer::firstStageOf(kind);
    if (StageType::orderOf(stage) == 0 || stage == StageType::Ground) return nullptr;
    // Stored after both checks, so a refused request changes nothing, and before
    // GameScene::scene(), so current() already answers during building.
    g_setup = {kind, stage};
    g_active = true;
    PlayerStatus* status = PlayerStatus::getInstance();
    status->reset();
    status->setCurrentRound(round);
    return GameScene::scene();
}

const Setup* current() {
    return g_active ? &g_setup : nullptr;
}

}  // namespace SandboxScene
