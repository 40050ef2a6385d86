/*
 * Carries an enemy's shot from launch to disposal. Entering the scene starts its flight, and
 * update() steps the private action manager. A hit swaps the flight for a fade whose last step
 * reports to the shooter's factory and marks the bullet as dust, which the factory's next sweep
 * removes. Leaving the scene returns the manager through the shooter, so the shooter must stay set
 * until then.
 */
#include "game/enemies/EnemyBullet.h"

#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"
#include "game/player/Player.h"
#include "game/util/ActionManagerPool.h"

bool EnemyBullet::init(engine::Texture2D* texture) {
    if (!texture) return false;
    engine::Size size = texture->getContentSize();
    return init(texture, engine::Rect(0, 0, size.width, size.height));
}

bool EnemyBullet::init(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!texture) return false;
    EnemyCommon::resetSprite(this);
    if (!initWithTexture(texture, rect)) return false;
    // A reused bullet still has the marks of its last flight; left as they were, it would start
    // dead and be swept away as dust.
    _player = nullptr;
    _shooter = nullptr;
    _dead = false;
    _dust = false;
    _waitingForRenderer = false;
    // Made with the bullet, so a first death makes nothing.
    _deathFade.prepare(makeDeathFade);
    return true;
}

engine::Action* EnemyBullet::makeDeathFade() {
    // Captures nothing and takes the bullet from the node it runs on, so the kept fade serves
    // later flights with other shooters.
    return EnemyCommon::deathFade([](engine::Node* node) {
        auto* self = static_cast<EnemyBullet*>(node);
        // A destroyed factory clears itself from its enemies; the bullet then skips the particles
        // but still turns to dust.
        if (self->_shooter && self->_shooter->getFactory())
            self->_shooter->getFactory()->dead(self);
        self->dust();
    });
}

void EnemyBullet::setPlayer(Player* player) {
    _player = player;
}

void EnemyBullet::setShooter(EnemySprite* shooter) {
    _shooter = shooter;
}

bool EnemyBullet::isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box) {
    return EnemyCommon::isGotoDustbox(this, worldPosition, box, _dust, _waitingForRenderer);
}

void EnemyBullet::collideWithWeapon(EnemyBullet* self, const engine::Rect& bulletRect,
                                    engine::Node* weapon, const engine::Rect& weaponRect) {
    (void)self, (void)bulletRect, (void)weapon, (void)weaponRect;
    dead();
}

void EnemyBullet::collideWithBurst(EnemyBullet* self, const engine::Rect& bulletRect,
                                   engine::Node* burst, const engine::Rect& burstRect) {
    (void)self, (void)bulletRect, (void)burst, (void)burstRect;
    dead();
}

void EnemyBullet::dead() {
    // Must come before the fade starts, or it would stop the fade too.
    stopAllActions();
    runAction(_deathFade.get(makeDeathFade));
    _dead = true;
}

void EnemyBullet::update(float dt) {
    Follower::update(dt);
    // While the beam holds a live bullet its flight stands still. The fade's callback runs inside
    // this call; it only marks dust, so the manager is not detached while it is being stepped.
    if (_dead || !isInFollowList()) getActionManager()->update(dt);
}

void EnemyBullet::onEnter() {
    Follower::onEnter();
    // shot() sets player, position, shooter and manager before attaching the bullet, so action()
    // can use them all.
    action();
}

void EnemyBullet::onExit() {
    Follower::onExit();
    handBackActionManager();
}

void EnemyBullet::cleanup() {
    // After onExit() the manager is already gone, so this second call does nothing.
    handBackActionManager();
}

void EnemyBullet::handBackActionManager() {
    // This reference keeps the manager alive once the node drops it. Without a factory to take it
    // back, it is simply released here.
    engine::RefPtr<ScalableActionManager> manager = EnemyCommon::detachActionManager(this);
    EnemyFactory* factory = _shooter ? _shooter->getFactory() : nullptr;
    if (manager && factory) factory->freeActionManager(manager.get());
}
