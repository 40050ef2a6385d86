/*
 * Sends dragons up the field on zig-zag paths while a two-frame fly animation plays. The layer's
 * init builds the paths and registers the animation; each dragon then reaches the paths through
 * its factory pointer. So that init has to succeed before a dragon prepares or starts its moves.
 */
#include "game/enemies/Dragon.h"

#include "game/enemies/EnemyMoves.h"

const std::string DragonLayer::ANIMATION_NAME_FLY = "dragon_fly";

namespace {

constexpr engine::Rect PICTURE{360, 0, 100, 100};
constexpr engine::Rect FLY_FRAME_2{460, 0, 100, 100};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float PATH_TIME = 40;          // s
constexpr int ADD_INTERVAL = 5;          // s
constexpr float SPAWN_LEFT = 0.2f, SPAWN_RIGHT = 0.8f;

}  // namespace

Dragon* Dragon::create(engine::Texture2D* texture) {
    return engine::createWith<Dragon>(texture);
}

bool Dragon::init(engine::Texture2D* texture) {
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void Dragon::action() {
    auto* layer = static_cast<DragonLayer*>(getFactory());
    if (layer) {
        // The start x picks the path, so position and factory must be set first; addEnemyWithPos()
        // sets both before the dragon is attached. Without a factory the dragon only plays its
        // animation.
        runAction(
            EnemyMoves::followPath(this, layer->getPaths().forStartX(getPositionX()), PATH_TIME));
    }
    EnemyMoves::runAnimation(this, DragonLayer::ANIMATION_NAME_FLY);
}

void Dragon::prepareMoves() {
    if (auto* layer = static_cast<DragonLayer*>(getFactory()))
        EnemyMoves::preparePath(this, layer->getPaths().pathA);
    EnemyMoves::prepareAnimation(this, DragonLayer::ANIMATION_NAME_FLY);
}

bool DragonLayer::init(Player* player) {
    if (!EnemyFactory::init(player)) return false;
    _paths = EnemyMoves::ZigzagPaths::make();
    // Reads the renderer's texture at once, so the renderer must be in place before init.
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* DragonLayer::allocateEnemy() {
    return newEnemy<Dragon>();
}

void DragonLayer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int DragonLayer::getAddInterval() {
    return ADD_INTERVAL;
}
