#include "game/enemies/EnemyFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/effects/CommonEmitter.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemySprite.h"
#include "game/player/Player.h"
#include "game/stage/CurrentStageManager.h"
#include "game/stage/MapStageLayer.h"

namespace {

// Room for the children of the busiest rounds (some 500 enemies and bullets in the worst case
// measured), so the list never grows in play.
constexpr size_t RENDERER_CAPACITY = 512;
constexpr float SCROLL_VELOCITY = 150;  // units per second, the field's rise
// From this round on every kind allows one more live enemy per round.
constexpr int BONUS_FROM_ROUND = 10;

// A thrown-away bullet lets go of its shooter, so the shooter can be reused (or freed) as soon
// as it is thrown away too.
void letGo(EnemySprite* enemy) {
    (void)enemy;
}
void letGo(EnemyBullet* bullet) {
    bullet->setShooter(nullptr);
}

engine::Rect worldBox(const engine::Node* sprite, const engine::Rect& box) {
    return engine::Rect(sprite->getParent()->convertToWorldSpace(box.origin), box.size);
}

}  // namespace

// --- EnemyRenderer -------------------------------------------------------------------------

EnemyRenderer* EnemyRenderer::create() {
    return engine::createVia<EnemyRenderer>([](EnemyRenderer* r) {
        return r->initWithTexture(engine::TextureCache::shared().addImage(TEXTURE_FILE),
                                  RENDERER_CAPACITY);
    });
}

void EnemyRenderer::addChild(engine::Node* child) {
    addChild(child, child ? child->getZOrder() : 0);
}

void EnemyRenderer::addChild(engine::Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : engine::NODE_TAG_INVALID);
}

void EnemyRenderer::addChild(engine::Node* child, int zOrder, int tag) {
    if (!child) return;
    if (auto* enemy = dynamic_cast<EnemySprite*>(child)) _count += enemy->getCountInt();
    engine::SpriteBatchNode::addChild(child, zOrder, tag);
}

void EnemyRenderer::removeChild(engine::Node* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    if (auto* enemy = dynamic_cast<EnemySprite*>(child)) _count -= enemy->getCountInt();
    engine::SpriteBatchNode::removeChild(child, cleanup);
}

// --- EnemyFactory --------------------------------------------------------------------------

EnemyFactory::~EnemyFactory() {
    // Sprites outliving their factory (still in the renderer) must not call back into it.
    for (EnemySprite* enemy : _enemies)
        enemy->setFactory(nullptr);
    for (EnemySprite* enemy : _pendingEnemies)
        enemy->setFactory(nullptr);
    for (EnemySprite* enemy : _spareEnemies)
        enemy->setFactory(nullptr);
    setUserObject(nullptr);
}

bool EnemyFactory::init(Player* player) {
    if (!engine::Layer::init()) return false;
    _player = player;
    _maxEnemyNum = 1;
    _stageMask = 0;
    _lastStage = 1;
    _finished = false;
    _actionManagerPool = ActionManagerPool::create();
    setAddEnemyInterval(static_cast<float>(getAddInterval()));
    _deadEmitter = nullptr;
    return true;
}

float EnemyFactory::getScrollVelocityY() {
    static const float velocity = CCPScaleUtil::yWithScale(SCROLL_VELOCITY);
    return velocity;
}

void EnemyFactory::setAddEnemyInterval(float seconds) {
    if (!_addTimer) {
        _addTimer =
            engine::Timer::create(this, schedule_selector(EnemyFactory::timerWork), seconds);
    } else {
        _addTimer->init(this, schedule_selector(EnemyFactory::timerWork), seconds,
                        engine::REPEAT_FOREVER, 0);
    }
}

void EnemyFactory::purgeTimer() {
    _addTimer = nullptr;
}

int EnemyFactory::playerCurrentRound() const {
    return PlayerStatus::getInstance()->currentRound();
}

int EnemyFactory::getEnemyLimit() {
    int limit = getMaxEnemyNum();
    int round = playerCurrentRound();
    if (round > BONUS_FROM_ROUND) {
        limit += round - BONUS_FROM_ROUND;
        if (limit < 0) limit = 1;
    }
    return limit;
}

void EnemyFactory::timerWork(float dt) {
    (void)dt;
    int limit = getEnemyLimit();
    if (limit > 0 && _enemies.size() < static_cast<size_t>(limit)) addEnemy();
}

int EnemyFactory::getMostEnemiesOut() {
    const int limit = getEnemyLimit();
    return limit > 0 ? limit - 1 + getGroupSize() : 0;
}

int EnemyFactory::mostVolleys(float life, float leastGap) {
    if (life <= 0 || leastGap <= 0) return 0;
    return static_cast<int>(std::floor(life / leastGap)) + 1;
}

int EnemyFactory::getMostEnemiesMade() {
    const int out = std::max(0, getMostEnemiesOut());
    const float life = getBulletLife();
    const int interval = getAddInterval();
    // A place is refilled at a spawn tick at the soonest, and each killed shooter stays held
    // until the last bullet it fired is gone.
    const int held = life > 0 && interval > 0 ? mostVolleys(life, static_cast<float>(interval)) : 0;
    return out * (1 + held);
}

template <typename T, typename New>
void EnemyFactory::makeSpares(engine::Vector<T*>& spares, size_t n, New newSpare) {
    spares.reserve(n);
    // Each is held by the spare list and its autorelease until the frame ends, so none is
    // handed out twice here.
    while (spares.size() < n) {
        T* spare = newSpare();
        if (!spare) break;
        prepareSpare(spare);
        spares.pushBack(spare);
    }
}

void EnemyFactory::warm() {
    const auto out = static_cast<size_t>(std::max(0, getMostEnemiesOut()));
    const auto enemies = static_cast<size_t>(getMostEnemiesMade());
    const auto bullets = static_cast<size_t>(std::max(0, getMostBulletsOut()));
    _enemies.reserve(out);
    _pendingEnemies.reserve(out);
    _bullets.reserve(bullets);
    _dustList.reserve(std::max(enemies, bullets));
    // The layer holds the death particles, a flash, and its enemies' and bullets' trails (two
    // each at most: one fading while the next is laid).
    reserveChildren(getChildrenCount() + 2 + 2 * (enemies + bullets));
    makeSpares(_spareEnemies, enemies, [this] { return newSpareEnemy(); });
    makeSpares(_spareBullets, bullets, [this] { return newSpareBullet(); });
    _spawns.reserve(out);
    while (_spawns.size() < out)
        makeSpawn(0, nullptr);
    _actionManagerPool->fill(_spareEnemies.size() + _spareBullets.size());
}

void EnemyFactory::prepareSpare(EnemySprite* enemy) {
    // Some kinds' moves follow their factory's paths.
    enemy->setFactory(this);
    enemy->prepareMoves();
    // A dodger sees every bomb a chain sets off, and each one's burst.
    if (DodgeMan* dodger = enemy->getDodgeMan()) {
        dodger->reserveThreats(
            2 * static_cast<size_t>(MapStageLayer::bombItemsInView(playerCurrentRound())));
        enemy->prepareReturn();
    }
}

ScalableActionManager* EnemyFactory::takeActionManager() {
    // Empty: as many again as are out, so the pool soon covers the most ever out at once.
    if (_actionManagerPool->size() == 0)
        _actionManagerPool->fill(static_cast<size_t>(getAliveEnemyNum()) + _pendingEnemies.size());
    return _actionManagerPool->getObject();
}

void EnemyFactory::freeActionManager(ScalableActionManager* manager) {
    if (!manager) return;
    manager->removeAllActions();
    _actionManagerPool->put(engine::RefPtr<ScalableActionManager>(manager));
}

EnemySprite* EnemyFactory::addEnemyWithPos(const engine::Point& point) {
    return addEnemyWithPos(point, 0);
}

EnemySprite* EnemyFactory::addEnemyWithPos(const engine::Point& point, float delay) {
    EnemySprite* enemy = allocateEnemy();
    if (!enemy) return nullptr;
    enemy->setPlayer(_player);
    enemy->setPosition(point);
    enemy->setFactory(this);
    ScalableActionManager* manager = takeActionManager();
    enemy->setActionManager(manager);
    manager->release();
    _pendingEnemies.pushBack(enemy);
    enemy->setWaitingForRenderer(true);
    runAction(spawnAction(enemy, delay));
    return enemy;
}

engine::Sequence* EnemyFactory::spawnAction(EnemySprite* enemy, float delay) {
    const std::function<void(engine::Ref*)> attach = attachCall();
    // A spawn only this list still holds has run its course.
    for (Spawn& spawn : _spawns) {
        if (spawn.sequence->referenceCount() != 1) continue;
        spawn.wait->initWithDuration(delay);
        spawn.attach->initWithFunction(attach, enemy);
        return spawn.sequence.get();
    }
    return makeSpawn(delay, enemy);
}

engine::Sequence* EnemyFactory::makeSpawn(float delay, EnemySprite* enemy) {
    engine::DelayTime* wait = engine::DelayTime::create(delay);
    engine::CallFuncO* call = engine::CallFuncO::create(attachCall(), enemy);
    engine::Sequence* sequence = engine::Sequence::create(wait, call);
    _spawns.push_back({engine::RefPtr<engine::Sequence>(sequence), wait, call});
    return sequence;
}

void EnemyFactory::addChildToRenderer(engine::Ref* object) {
    // The spawn that hands it over lets go of it: a kept spawn never keeps a gone enemy alive.
    for (Spawn& spawn : _spawns) {
        if (spawn.attach->getObject() == object)
            spawn.attach->initWithFunction(attachCall(), nullptr);
    }
    auto* enemy = dynamic_cast<EnemySprite*>(object);
    if (!enemy || !_renderer || enemy->getParent()) return;
    _renderer->addChild(enemy);
    enemy->setWaitingForRenderer(false);
}

EnemyBullet* EnemyFactory::shot(EnemySprite* shooter, const engine::Point& from) {
    EnemyBullet* bullet = allocateBullet();
    if (!bullet || !_renderer) return nullptr;
    bullet->setPlayer(_player);
    bullet->setPosition(from);
    bullet->setShooter(shooter);
    ScalableActionManager* manager = takeActionManager();
    bullet->setActionManager(manager);
    manager->release();
    _renderer->addChild(bullet);
    _bullets.pushBack(bullet);
    return bullet;
}

engine::ParticleSystem* EnemyFactory::getDeadEmitter() {
    return CommonEmitter::getInstance()->createEnemyDeadEmitter();
}

void EnemyFactory::dead(engine::Node* sprite) {
    if (!sprite) return;
    if (!_deadEmitter) {
        _deadEmitter = getDeadEmitter();
        if (!_deadEmitter) return;
        _deadEmitter->setAutoRemoveOnFinish(false);
    }
    if (_deadEmitter->getParent()) _deadEmitter->removeFromParentAndCleanup(false);
    _deadEmitter->resetSystem();
    _deadEmitter->setPositionType(engine::ParticlePositionType::POSITION_RELATIVE);
    _deadEmitter->setAnchorPoint(sprite->getAnchorPoint());
    // The renderer sits at the origin: the sprite's position is a world position.
    _deadEmitter->setPosition(convertToNodeSpace(sprite->getPosition()));
    addChild(_deadEmitter);
}

int EnemyFactory::getAliveEnemyNum() const {
    return static_cast<int>(_enemies.size() + _bullets.size());
}

void EnemyFactory::update(float dt) {
    int stage = CurrentStageManager::getInstance()->getStageType();
    int mask = _stageMask;
    if (stage != _lastStage) {
        if (_stageMask & _lastStage) _stageMask &= ~_lastStage;
        _lastStage = stage;
    }
    if (_stageMask == 0 && getAliveEnemyNum() == 0) _finished = true;
    if ((mask & stage) && _addTimer) _addTimer->update(dt);
    if (getMoveType() == 0) setPositionY(getPositionY() + getScrollVelocityY() * dt);

    for (EnemySprite* enemy : _pendingEnemies)
        _enemies.pushBack(enemy);
    _pendingEnemies.clear();

    // Index walks: a step may spawn (into the pending list) or fire (into the bullets).
    for (size_t i = 0; i < _enemies.size(); ++i) {
        EnemySprite* enemy = _enemies[i];
        if (enemy->getParent()) enemy->update(dt);
    }
    throwAwayDone(_enemies, _spareEnemies, true);
    for (size_t i = 0; i < _bullets.size(); ++i) {
        EnemyBullet* bullet = _bullets[i];
        if (bullet->getParent()) bullet->update(dt);
    }
    throwAwayDone(_bullets, _spareBullets, false);
}

template <typename T>
void EnemyFactory::throwAwayDone(engine::Vector<T*>& sprites, engine::Vector<T*>& spares,
                                 bool keepWaiting) {
    for (T* sprite : sprites) {
        if (!sprite->getParent()) {
            // Detached outside our control (a remove-self action), or never attached.
            if (!(keepWaiting && sprite->isWaitingForRenderer())) _dustList.pushBack(sprite);
            continue;
        }
        engine::Point world = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        if (sprite->isGotoDustbox(world, sprite->boundingBox())) _dustList.pushBack(sprite);
    }
    for (engine::Node* node : _dustList) {
        T* sprite = static_cast<T*>(node);
        sprite->removeFromParentAndCleanup(true);
        letGo(sprite);
        spares.pushBack(sprite);
        sprites.eraseObject(sprite);
    }
    _dustList.clear();
}

void EnemyFactory::collisionCheck(engine::Node* weapon, const engine::Rect& weaponRect,
                                  CollisionEnemyDelegate* delegate) {
    if (!delegate) return;
    engine::Point q(weaponRect.origin.x + weaponRect.size.width / 2,
                    weaponRect.origin.y + weaponRect.size.height / 2);
    float reach = std::max(weaponRect.size.width, weaponRect.size.height);
    bool threat = dynamic_cast<PlayerBullet*>(weapon) || dynamic_cast<EnemyThreat*>(weapon);

    // A factory holds one kind. For a kind that does not dodge the first enemy near enough is
    // handed over, without a rectangle test; a dodging kind hands over every enemy it hits and
    // keeps each dodger's threats up to date.
    bool dodgerSeen = false;
    for (size_t i = 0; i < _enemies.size(); ++i) {
        EnemySprite* enemy = _enemies[i];
        if (enemy->isDead() || !enemy->getParent()) continue;
        engine::Rect b = enemy->boundingBox();
        engine::Rect r = worldBox(enemy, b);
        engine::Point c(r.origin.x + b.size.width / 2, r.origin.y + b.size.height / 2);
        if (c.distance(q) > std::max({b.size.width, b.size.height, reach})) continue;
        DodgeMan* dodger = enemy->getDodgeMan();
        if (!dodgerSeen) {
            if (!dodger) {
                delegate->collideWithEnemy(enemy, r, weapon, weaponRect);
                break;
            }
            dodgerSeen = true;
        }
        // The dodger's true body, without the margin it sees threats with.
        engine::Size body = enemy->getContentSize();
        engine::Rect bodyRect(c.x - body.width / 2, c.y - body.height / 2, body.width, body.height);
        bool hit = r.intersectsRect(weaponRect);
        if (threat && dodger) {
            engine::Vector<engine::Node*>& threats = dodger->getThreats();
            if (!hit) {
                threats.eraseObject(weapon);
                continue;
            }
            if (!threats.contains(weapon)) threats.pushBack(weapon);
        } else if (!hit) {
            continue;
        }
        delegate->collideWithEnemy(enemy, dodger ? bodyRect : r, weapon, weaponRect);
    }

    // At most one bullet per call. The distance is measured from the box's corner.
    for (size_t i = 0; i < _bullets.size(); ++i) {
        EnemyBullet* bullet = _bullets[i];
        if (bullet->isDead() || !bullet->getParent()) continue;
        engine::Rect b = bullet->boundingBox();
        engine::Rect r = worldBox(bullet, b);
        if (r.origin.distance(q) > std::max({b.size.width, b.size.height, reach})) continue;
        if (r.intersectsRect(weaponRect)) {
            delegate->collideWithBullet(bullet, r, weapon, weaponRect);
            return;
        }
    }
}
