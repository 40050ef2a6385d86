/*
 * Runs one bomb explosion as a sprite that grows, hits and then leaves. The growth time and blast
 * rectangle are set by init() or prepare(); entering the scene works out the scale factors, starts
 * the growth and schedules a collision pass per frame. Each pass hands the burst to the enemy
 * layer and the map as both target and receiver, and hits on visible things go on to the delegate.
 * When the growth ends, finish() detaches the sprite and returns it to its pool if it has one.
 */
#include "game/player/Burst.h"

#include "engine/actions/Actions.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyLayer.h"
#include "game/enemies/EnemySprite.h"
#include "game/play/GameScene.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/stage/Item.h"
#include "game/stage/MapStageLayer.h"

namespace {

constexpr float GROWTH_EASE_RATE = 2.0f;
constexpr float HIT_SHARE = 0.9f;  // of the sprite's box that hurts

}  // namespace

Burst* Burst::create(engine::Texture2D* texture, const engine::Rect& rect, float growth,
                     const engine::Rect& blast) {
    return engine::createVia<Burst>(
        [&](Burst* b) { return b->init(texture, rect, growth, blast); });
}

bool Burst::init(engine::Texture2D* texture, const engine::Rect& rect, float growth,
                 const engine::Rect& blast) {
    if (!texture || !initWithTexture(texture, rect)) return false;
    _growthDuration = growth;
    _blastRect = blast;
    // Made with the burst (each explosion sets its scale again), so a first one makes nothing.
    if (!_growth) makeGrowth(1, 1);
    return true;
}

// ScaleBy multiplies the scale the burst has when the action starts, so sx and sy are factors, not
// final scales. The sequence calls finish() once the eased growth is done.
void Burst::makeGrowth(float sx, float sy) {
    _growScale = engine::ScaleBy::create(_growthDuration, sx, sy);
    _growEase = engine::EaseOut::create(_growScale, GROWTH_EASE_RATE);
    _growth =
        engine::Sequence::create(_growEase.get(), engine::CallFunc::create([this] { finish(); }));
}

void Burst::prepare(float growth, const engine::Rect& blast) {
    _growthDuration = growth;
    _blastRect = blast;
    // Lets the next onEnter() start a fresh explosion; otherwise a reused burst would return early
    // there and never grow.
    _started = false;
    setVisible(true);
    setRotation(0);
}

void Burst::onEnter() {
    Target::onEnter();
    // Entering again (a re-parent) must not grow, shake or schedule twice.
    if (_started) return;
    _started = true;
    const engine::Size size = getContentSize();
    // Factor from the current width to the blast width: 144 wide at scale 0.2 is 28.8, so a
    // 288-wide blast gives 10. The height below aims at the blast width too, which makes the
    // result square. An empty size falls back to 1 instead of dividing by zero.
    const float sx =
        size.width * getScaleX() > 0 ? _blastRect.size.width / (size.width * getScaleX()) : 1.0f;
    const float sy =
        size.height * getScaleY() > 0 ? _blastRect.size.width / (size.height * getScaleY()) : 1.0f;
    // A count of 1 means that only this member still holds the sequence, so its parts can be reset
    // without disturbing a running action.
    if (_growth && _growth->referenceCount() == 1) {
        _growScale->initWithDuration(_growthDuration, sx, sy);
        _growEase->initWithAction(_growScale, GROWTH_EASE_RATE);
    } else {
        makeGrowth(sx, sy);
    }
    runAction(_growth);
    schedule(schedule_selector(Burst::collide), 0);
    if (GameScene* game = GameScene::_instance) game->bombAndShake();
    PlayLog::shared().event(PlayEvent::BURST);
}

void Burst::finish() {
    BurstPool* pool = _pool;
    engine::RefPtr<Burst> keep(this);  // the pool gets this one
    removeFromParentAndCleanup(true);
    if (pool) pool->put(std::move(keep));
}

void Burst::collide(float dt) {
    (void)dt;
    if (EnemyLayer* enemies = EnemyLayer::_instance) enemies->collisionCheck(this, this);
    if (MapStageLayer* map = MapStageLayer::_instance) map->collisionCheck(this, this);
}

engine::Rect Burst::boundingBox() const {
    const engine::Rect box = engine::Sprite::boundingBox();
    // A 100-wide box at x 0 becomes 90 wide at x 5, so the hit area stays centred.
    const float w = box.size.width * HIT_SHARE;
    const float h = box.size.height * HIT_SHARE;
    return engine::Rect(box.origin.x + (box.size.width - w) * 0.5f,
                        box.origin.y + (box.size.height - h) * 0.5f, w, h);
}

void Burst::collideWithCoin(engine::Node* tile, Target* target) {
    (void)tile;
    (void)target;
}

void Burst::collideWithItem(ItemType type, Item* item, Target* target) {
    if (_delegate && item && item->isVisible())
        _delegate->Burst_Collision_Delegate_collideWithItem(type, item, target);
}

void Burst::collideWithEnemy(EnemySprite* enemy, const engine::Rect& enemyRect,
                             engine::Node* weapon, const engine::Rect& weaponRect) {
    if (_delegate && enemy && enemy->isVisible())
        _delegate->Burst_Collision_Delegate_collideWithEnemy(enemy, enemyRect, weapon, weaponRect);
}

void Burst::collideWithBullet(EnemyBullet* bullet, const engine::Rect& bulletRect,
                              engine::Node* weapon, const engine::Rect& weaponRect) {
    if (_delegate && bullet && bullet->isVisible())
        _delegate->Burst_Collision_Delegate_collideWithBullet(bullet, bulletRect, weapon,
                                                              weaponRect);
}

BurstPool* BurstPool::create(engine::Texture2D* texture, const engine::Rect& rect) {
    return engine::createWith<BurstPool>(texture, rect);
}
