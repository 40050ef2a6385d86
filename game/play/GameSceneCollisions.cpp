// What contacts mean: coin tiles and items met by the craft and the beam, followers reaching
// the craft, enemy hits and the damage they do, scoring and super-coin time.
#include "game/play/GameScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/player/FollowLogic.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/Item.h"
#include "game/stage/MapStageLayer.h"
#include "game/util/CustomActions.h"

namespace {

// Coins.
constexpr float SUPERCOIN_FLIGHT_SCALE = 0.85f;
constexpr float PULLED_COIN_SCALE = 0.8f;
constexpr float SUPERCOIN_FLIGHT_TIME = 0.25f;  // s
// Coins off their tiles at once when the map cannot tell yet: about the most a busy round has.
constexpr size_t WARM_FLYING_COINS = 32;
// Actions on the shared manager besides the coins': the busiest rounds measured stay under 80.
constexpr size_t ACTIONS_BESIDE_COINS = 128;
constexpr float SUPERCOIN_TIME = 14.0f;  // s
constexpr float FLASH_FADE = 0.5f;       // s
constexpr float FLASH_MUTE = 0.5f;       // s
constexpr float SUPERCOIN_EMITTER_SCALE = 1.5f;
// The craft is hurt only by what reaches the middle half of its box.
constexpr double CRAFT_HIT_SHARE = 0.5;
// A beam band catches only what is in its middle quarter.
constexpr double BEAM_CATCH_SHARE = 0.25;

bool isCoinTarget(Target* target, Player* craft) {
    return target == craft || dynamic_cast<BeamRect*>(target) != nullptr;
}

// Each burst while the screen still shakes shakes it a quarter harder, up to 2.5 times the
// first strength.
constexpr float SHAKE_ESCALATION = 1.25f;
constexpr float HEART_MUTE = 0.5f;  // s of silent coins after a heart
constexpr float SHAKE_LIMIT = 2.5f;

}  // namespace

void GameScene::makeCoinPool() {
    AnyRenderer* renderer = _hud->getRenderer();
    _coinPool = CoinPool::create(renderer->getTexture(), GameHud::FLYING_COIN_RECT);
    _coinPool->setFlight(SUPERCOIN_FLIGHT_TIME,
                         [this](engine::Node* node) { coinMoveFinishedOnSuperCoinTime(node); });
    const size_t coins = std::max(WARM_FLYING_COINS, _map->mostCoinsOffTiles());
    _coinPool->fill(coins);
    renderer->reserveChildren(renderer->getChildrenCount() + coins);
    // Each coin runs one action at a time on the shared manager, beside everything else.
    engine::Director::getInstance()->getActionManager()->reserve(ACTIONS_BESIDE_COINS + coins);
}

GameScene::Coin* GameScene::takeCoinAt(engine::Node* tile, float scale) {
    tile->setVisible(false);
    engine::RefPtr<Coin> taken = _coinPool->take();
    Coin* coin = taken;
    coin->setVisible(true);
    coin->setScale(scale);
    coin->setAnchorPoint(tile->getAnchorPoint());
    coin->setPosition(tile->getParent()->convertToWorldSpace(tile->getPosition()));
    coin->setTouched(false);
    _hud->getRenderer()->addChild(coin);  // the renderer holds it once the handle goes
    return coin;
}

void GameScene::collideWithCoin(engine::Node* tile, Target* target) {
    Player* craft = _playerLayer->getPlayer();
    if (!tile || !isCoinTarget(target, craft) || !tile->isVisible()) return;
    if (_supercoinTime && target == craft) {
        Coin* coin = takeCoinAt(tile, SUPERCOIN_FLIGHT_SCALE);
        engine::Point destination = craft->getPosition() + _playerLayer->getPosition();
        _coinPool->prepareFlight(coin);
        coin->initMoveAction(SUPERCOIN_FLIGHT_TIME, destination);
        coin->runAction(coin->getMoveSequence());
        return;
    }
    if (dynamic_cast<BeamRect*>(target) && !_playerLayer->isBeamLocked() &&
        _playerLayer->getVisibleBeam()->getPercentage() > 0) {
        Coin* coin = takeCoinAt(tile, PULLED_COIN_SCALE);
        if (!coin->isInFollowList()) _followLogic->addFollower(coin);
        if (engine::Ref* sparkle = tile->getUserObject()) {
            if (auto* node = dynamic_cast<engine::Node*>(sparkle)) node->setVisible(false);
            coin->setUserObject(sparkle);
            tile->setUserObject(nullptr);
        }
    }
}

void GameScene::collideWithItem(ItemType type, Item* item, Target* target) {
    if (!item || !target || !item->isVisible()) return;
    if (dynamic_cast<BeamRect*>(target)) {
        if (!_playerLayer->isBeamLocked() && _playerLayer->getVisibleBeam()->getPercentage() > 0 &&
            !item->isInFollowList())
            _followLogic->addFollower(item);
        return;
    }
    // A thrown bomb bursts on a bomb item (its burst sets the item off); it passes over hearts.
    auto* bomb = dynamic_cast<PlayerLayer::Bomb*>(target);
    if (bomb && bomb->isFlying() && type == ITEM_TYPE_BOMB) bomb->burst();
}

void GameScene::collideWithEnemy(EnemySprite* enemy, const engine::Rect& enemyRect,
                                 engine::Node* weapon, const engine::Rect& weaponRect) {
    if (!enemy || enemy->isDead()) return;
    if (auto* bomb = dynamic_cast<PlayerLayer::Bomb*>(weapon)) {
        if (!enemyRect.intersectsRect(weaponRect)) return;
        enemy->collideWithWeapon(enemy, enemyRect, bomb, weaponRect);
        bomb->burst();
        return;
    }
    collideWithFollower(enemy, enemyRect, weapon, weaponRect);
}

void GameScene::collideWithBullet(EnemyBullet* bullet, const engine::Rect& bulletRect,
                                  engine::Node* weapon, const engine::Rect& weaponRect) {
    if (!bullet || bullet->isDead()) return;
    if (auto* bomb = dynamic_cast<PlayerLayer::Bomb*>(weapon)) {
        if (!bulletRect.intersectsRect(weaponRect)) return;
        bullet->collideWithWeapon(bullet, bulletRect, bomb, weaponRect);
        bomb->setVisible(false);
        bomb->burst();
        return;
    }
    collideWithFollower(bullet, bulletRect, weapon, weaponRect);
}

// Enemies and bullets mean the same to the scene: the beam catches them and pulls them in at
// their own speed; whatever reaches the middle of the craft hurts it, and a caught one vanishes
// there.
void GameScene::collideWithFollower(Follower* follower, const engine::Rect& rect,
                                    engine::Node* weapon, const engine::Rect& weaponRect) {
    if (dynamic_cast<BeamRect*>(weapon)) {
        double x = weaponRect.origin.x, w = weaponRect.size.width;
        engine::Rect catching(static_cast<float>(x + (w - BEAM_CATCH_SHARE * w) * 0.5),
                              weaponRect.origin.y, static_cast<float>(BEAM_CATCH_SHARE * w),
                              weaponRect.size.height);
        if (!catching.intersectsRect(rect)) return;
        if (!follower->isInFollowList()) _followLogic->addFollower(follower);
        if (!_playerLayer->isSuckedEnemy(follower)) _playerLayer->suckedEnemy(follower);
        return;
    }
    if (weapon == _playerLayer->getPlayer()) {
        if (!isIntersectsWithEnemy(weapon, rect, weaponRect)) return;
        const int life = PlayerStatus::getInstance()->currentLife();
        damageToPlayer();
        const bool pulled = _playerLayer->isSuckedEnemy(follower);
        if (PlayerStatus::getInstance()->currentLife() < life) logHitBy(follower, pulled);
        if (pulled) {
            follower->setVisible(false);
            _playerLayer->releaseSuckedEnemy(follower);
            // Gone for good: its factory throws it away at its next step.
            if (follower->isInFollowList()) _followLogic->removeFollower(follower);
        }
    }
}

void GameScene::dropGoneFromBeam() {
    // Left in the lists they would stay until the craft is lost, and keep the factories from
    // reusing them.
    const engine::Vector<Follower*>& followers = _followLogic->getFollowers();
    for (size_t i = followers.size(); i-- > 0;) {
        Follower* follower = followers[i];
        if (follower->getParent()) continue;
        if (!dynamic_cast<EnemySprite*>(follower) && !dynamic_cast<EnemyBullet*>(follower))
            continue;
        _playerLayer->releaseSuckedEnemy(follower);
        _followLogic->removeFollower(follower);
    }
}

// Which kind cost the life point, for the state log.
void GameScene::logHitBy(Follower* follower, bool pulled) {
    if (!PlayLog::shared().isEnabled()) return;  // a kind's label is too long to build for free
    EnemyFactory* factory = nullptr;
    if (auto* enemy = dynamic_cast<EnemySprite*>(follower)) {
        factory = enemy->getFactory();
    } else if (auto* bullet = dynamic_cast<EnemyBullet*>(follower)) {
        factory = bullet->getShooter() ? bullet->getShooter()->getFactory() : nullptr;
    }
    PlayLog::shared().event((pulled ? PlayEvent::PULLED_PREFIX : PlayEvent::HIT_PREFIX) +
                            (factory ? factory->getLabel() : std::string("?")));
}

void GameScene::followLogic_onCollideWithPlayer(FollowLogic* logic, Player* player,
                                                Follower* follower) {
    (void)logic;
    (void)player;
    if (Coin* coin = dynamic_cast<Coin*>(follower)) {
        if (coin->isInFollowList()) _followLogic->removeFollower(coin);
        gotCoin(coin);
    } else if (auto* item = dynamic_cast<ItemBomb*>(follower)) {
        // The bomb-get and one-up sounds play even while muted.
        Sound::getInstance()->effect(EFFECT_BOMB_GET);
        if (item->isInFollowList()) _followLogic->removeFollower(item);
        item->setTouched(true);  // the map layer takes it off the field
        if (PlayerLayer::Bomb* bomb = _playerLayer->setBomb()) bomb->rotate();
        PlayLog::shared().event(PlayEvent::BOMB_GET);
    } else if (auto* heart = dynamic_cast<ItemHeart*>(follower)) {
        engine::RefPtr<ItemHeart> keep(heart);
        heart->removeFromParentAndCleanup(true);
        if (heart->isInFollowList()) _followLogic->removeFollower(heart);
        LifePointLayer* lives = _hud->getLifeLayer();
        lives->addLife();
        PlayerStatus::getInstance()->setCurrentLife(lives->currentLife());
        Sound::getInstance()->effect(EFFECT_ONEUP);
        muteWithTime(HEART_MUTE);
        PlayLog::shared().event(PlayEvent::HEART);
        PlayLog::shared().event(PlayEvent::LIFE_PREFIX + std::to_string(lives->currentLife()));
    }
}

void GameScene::followLogic_onCollideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                              Follower* follower) {
    (void)logic;
    (void)beam;
    (void)follower;
}

bool GameScene::isIntersectsWithEnemy(engine::Node* node, const engine::Rect& enemyRect,
                                      const engine::Rect& craftRect) const {
    (void)node;
    double w = craftRect.size.width, h = craftRect.size.height;
    engine::Rect core(static_cast<float>(craftRect.origin.x + (w - w * CRAFT_HIT_SHARE) * 0.5),
                      static_cast<float>(craftRect.origin.y + (h - h * CRAFT_HIT_SHARE) * 0.5),
                      static_cast<float>(w * CRAFT_HIT_SHARE),
                      static_cast<float>(h * CRAFT_HIT_SHARE));
    return core.intersectsRect(enemyRect);
}

void GameScene::bombAndShake() {
    _bombSoundPending = true;
    // Without a frame step (game over, the landing) nothing else would play it.
    if (!_frameStepScheduled) playBombSound();
    if (!Comfort::shared().shakes()) return;
    const float limit = CCPScaleUtil::xWithScale(SHAKE_STRENGTH) * SHAKE_LIMIT;
    float ax = CCPScaleUtil::xWithScale(SHAKE_STRENGTH);
    float ay = CCPScaleUtil::yWithScale(SHAKE_STRENGTH);
    if (getActionByTag(TAG_SHAKE)) {
        const float beforeX = _shake->strengthX, beforeY = _shake->strengthY;
        stopAction(_shake);
        setPosition(0, 0);
        if (beforeX * SHAKE_ESCALATION > limit) {
            ax = ay = limit;
        } else {
            ax = beforeX * SHAKE_ESCALATION;
            ay = beforeY * SHAKE_ESCALATION;
        }
    }
    // Re-initialising clears restoreOnStop: set it again.
    _shake->initWithDuration(SHAKE_DURATION, ax, ay);
    _shake->initialX = 0;
    _shake->initialY = 0;
    _shake->restoreOnStop = true;
    runAction(_shake);
}

void GameScene::playBombSound() {
    _bombSoundPending = false;
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    if (frame == _bombSoundFrame) return;
    _bombSoundFrame = frame;
    Sound::getInstance()->effect(EFFECT_BOMB);
}

void GameScene::damageToPlayer() {
    PlayerStatus* status = PlayerStatus::getInstance();
    if (status->gameOver) return;
    if (_background->isGroundStage() || _playerLayer->isDamaged()) return;
    if (PlayOptions::shared().god) return;
    if (!_muted) Sound::getInstance()->effect(EFFECT_DAMAGE);
    _playerLayer->damageAction();
    LifePointLayer* hearts = _hud->getLifeLayer();
    hearts->decreaseLife();
    status->setCurrentLife(hearts->currentLife());
    PlayLog::shared().event(PlayEvent::DAMAGE);
    PlayLog::shared().event(PlayEvent::LIFE_PREFIX + std::to_string(status->currentLife()));
    if (status->currentLife() == 0) gameOver();
}

// --- coins ---------------------------------------------------------------------------------

void GameScene::gotCoin(Coin* coin) {
    if (engine::Ref* object = coin->getUserObject()) {
        Comfort::shared().flashWindow(this, engine::Color3B::white(), FLASH_FADE);
        if (!_muted) {
            muteWithTime(FLASH_MUTE);
            Sound::getInstance()->effect(EFFECT_FLASH);
        }
        if (auto* emitter = dynamic_cast<engine::ParticleSystem*>(object)) {
            engine::RefPtr<engine::ParticleSystem> keep(emitter);
            emitter->setVisible(true);
            emitter->setScale(SUPERCOIN_EMITTER_SCALE);
            emitter->removeFromParentAndCleanup(false);
            supercoinTimeOn(emitter);
        }
        // Scheduling a pending selector again leaves it as it is: a second super coin does
        // not restart the time.
        scheduleOnce(schedule_selector(GameScene::supercoinTimeOff), SUPERCOIN_TIME);
        coin->setUserObject(nullptr);
    }
    increaseScore();
    engine::RefPtr<Coin> keep(coin);
    coin->removeFromParentAndCleanup(true);
    scoreUp(coin);
}

void GameScene::increaseScore() {
    if (!_muted) Sound::getInstance()->effect(EFFECT_COIN);
    _hud->getScoreLayer()->add(1);
    _background->addScore(1);
    PlayerStatus::getInstance()->setCurrentScore(_hud->getScoreLayer()->currentScore());
    PlayLog::shared().event(PlayEvent::COIN);
    // A coin flown in during super-coin time lands outside the frame step.
    noteStageChange();
}

void GameScene::scoreUp(engine::Ref* object) {
    if (auto* coin = dynamic_cast<Coin*>(object)) _coinPool->put(engine::RefPtr<Coin>(coin));
    _hud->getScoreLayer()->runCoinAction();
}

void GameScene::coinMoveFinishedOnSuperCoinTime(engine::Ref* object) {
    auto* coin = dynamic_cast<Coin*>(object);
    if (!coin) return;
    increaseScore();
    engine::RefPtr<Coin> keep(coin);
    coin->removeFromParentAndCleanup(true);
    scoreUp(coin);
}

void GameScene::supercoinTimeOn(engine::ParticleSystem* emitter) {
    _playerLayer->addSupercoinEmitter(emitter);
    _supercoinTime = true;
    _map->supercoinTimeOn();
    PlayLog::shared().event(PlayEvent::SUPER_COIN);
}

void GameScene::supercoinTimeOff(float dt) {
    (void)dt;
    _playerLayer->removeSupercoinEmitter();
    _supercoinTime = false;
    _map->supercoinTimeOff();
}
