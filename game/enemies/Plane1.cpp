/*
 * Runs a plane that changes its behaviour with the round: up to round 2 a single plane follows a
 * zig-zag path, afterwards three at a time fly a curve. The layer builds the paths and registers
 * the animation in init(), before the planes that read them start. The round limit is tested
 * separately for the flight, the spawn, the group size and the number alive, and these four have
 * to switch together.
 */
#include "game/enemies/Plane1.h"

#include <array>

#include "game/enemies/EnemyMoves.h"

const std::string Plane1Layer::ANIMATION_NAME_FLY = "plane1_fly";

namespace {

constexpr engine::Rect PICTURE{224, 100, 88, 90};
constexpr engine::Rect FLY_FRAME_2{312, 100, 88, 90};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr int SOLO_ROUNDS = 2;           // one plane on the zig-zag in the first rounds
constexpr float PATH_TIME = 20;          // s
constexpr float FLIGHT_TIME = 10;        // s
constexpr int SOLO_MAX = 1, GROUP_MAX = 3;
// A group: delays (s) and z-orders of its three planes, in spawn order.
constexpr std::array<float, 3> GROUP_DELAYS{0.5f, 0.25f, 0};
// The third plane starts at once with z 3, the first half a second later with z 1, so each later
// plane lies beneath the one ahead. Needs one entry per delay, as both arrays share an index.
constexpr std::array<int, 3> GROUP_Z{1, 2, 3};
constexpr int ADD_INTERVAL = 4;  // s
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;

}  // namespace

Plane1* Plane1::create(engine::Texture2D* texture) {
    return engine::createWith<Plane1>(texture);
}

bool Plane1::init(engine::Texture2D* texture) {
    if (!EnemySprite::init(texture, EnemyMoves::picture(PICTURE))) return false;
    setFlipY(true);
    return true;
}

void Plane1::action() {
    // The cast relies on these planes being made by a Plane1Layer only. With no factory the plane
    // takes the curve.
    auto* layer = static_cast<Plane1Layer*>(getFactory());
    if (layer && layer->playerCurrentRound() <= SOLO_ROUNDS) {
        // The path is chosen by the current x, so the plane must be at its spawn point before
        // action() runs.
        runAction(
            EnemyMoves::followPath(this, layer->getPaths().forStartX(getPositionX()), PATH_TIME));
    } else {
        runAction(EnemyMoves::bezierFlight(this, FLIGHT_TIME));
    }
    EnemyMoves::runAnimation(this, Plane1Layer::ANIMATION_NAME_FLY);
}

void Plane1::prepareMoves() {
    if (auto* layer = static_cast<Plane1Layer*>(getFactory()))
        EnemyMoves::preparePath(this, layer->getPaths().pathA);
    // Both flights are made ready whatever the round, because the choice between them falls only
    // in action().
    EnemyMoves::prepareFlight(this);
    EnemyMoves::prepareAnimation(this, Plane1Layer::ANIMATION_NAME_FLY);
}

bool Plane1Layer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    // Follows the base init, as does the animation below, which needs the renderer's texture.
    _paths = EnemyMoves::ZigzagPaths::make();
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* Plane1Layer::allocateEnemy() {
    return newEnemy<Plane1>();
}

void Plane1Layer::addEnemy() {
    engine::Point at(EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY());
    if (playerCurrentRound() <= SOLO_ROUNDS) {
        addEnemyWithPos(at);
        return;
    }
    // All three share one point, so only the delays keep them apart. A spawn can yield null, and
    // then there is no z-order to set.
    for (size_t i = 0; i < GROUP_DELAYS.size(); ++i)
        if (EnemySprite* plane = addEnemyWithPos(at, GROUP_DELAYS[i])) plane->setZOrder(GROUP_Z[i]);
}

// Must equal the number of planes one addEnemy() call asks for: 1 up to round 2, then 3.
int Plane1Layer::getGroupSize() {
    return playerCurrentRound() <= SOLO_ROUNDS ? 1 : static_cast<int>(GROUP_DELAYS.size());
}

int Plane1Layer::getMaxEnemyNum() {
    return playerCurrentRound() <= SOLO_ROUNDS ? SOLO_MAX : GROUP_MAX;
}

int Plane1Layer::getAddInterval() {
    return ADD_INTERVAL;
}
