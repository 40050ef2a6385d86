/*
 * Holds the rules enemies and bullets share for leaving the field, dying, giving up a private
 * action manager and starting afresh. The functions keep no state of their own and work on the
 * node or values passed in. They fit a sprite's cycle: the fade ends its life, the dustbox rule
 * gets it swept out, detaching frees its manager, and the reset readies it for reuse.
 */
#include "game/enemies/EnemyCommon.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "game/player/Follower.h"
#include "game/util/ActionManagerPool.h"

namespace {

constexpr uint8_t OPAQUE = 255;

}  // namespace

namespace EnemyCommon {

bool isOutsideSides(const engine::Point& worldPosition, const engine::Rect& box) {
    float w = box.size.width, right = engine::Director::getInstance()->getWinSize().width;
    // With a field 480 wide and a box 40 wide, x from just above -20 up to 500 is inside. Written
    // as a negated range, so a NaN position counts as outside.
    return !(-w / 2 < worldPosition.x && worldPosition.x <= right + w / 2);
}

bool isOutsideField(const engine::Point& worldPosition, const engine::Rect& box) {
    float top = engine::Director::getInstance()->getWinSize().height;
    // The bottom edge is not tested, so a sprite below the field is kept and can still rise into
    // it.
    return worldPosition.y > top + box.size.height || isOutsideSides(worldPosition, box);
}

bool isGotoDustbox(const engine::Node* sprite, const engine::Point& worldPosition,
                   const engine::Rect& box, bool dust, bool waitingForRenderer) {
    if (isOutsideField(worldPosition, box) || !sprite->isVisible() || dust) return true;
    return !sprite->getParent() && !waitingForRenderer;
}

engine::RefPtr<ScalableActionManager> detachActionManager(engine::Node* node) {
    engine::RefPtr<ScalableActionManager> manager(
        dynamic_cast<ScalableActionManager*>(node->getActionManager()));
    // A node on an ordinary action manager, or on none, is left untouched.
    if (!manager) return manager;
    // Clears the node's actions while it still has the manager, so a pooled manager holds nothing
    // of this node.
    manager->removeAllActionsFromTarget(node);
    node->unscheduleAllSelectors();
    node->setActionManager(nullptr);
    return manager;
}

engine::Action* deathFade(std::function<void(engine::Node*)> report) {
    // CallFuncN hands over the node the action runs on, so report need not capture it.
    return engine::Sequence::create(engine::FadeOut::create(DEATH_FADE_TIME),
                                    engine::CallFuncN::create(std::move(report)));
}

void resetSprite(Follower* sprite) {
    // Plain node calls: a kind's own setter hooks (a bullet's streak) are not for this.
    sprite->removeAllChildren(true);
    sprite->engine::Node::setPosition(engine::Point());
    sprite->setScaleX(1);
    sprite->setScaleY(1);
    sprite->engine::Node::setRotation(0);
    sprite->setSkewX(0);
    sprite->setSkewY(0);
    sprite->setIgnoreAnchorPointForPosition(false);
    // An invisible sprite meets the dustbox rule, so a reused one left hidden would be thrown away
    // at once.
    sprite->engine::Node::setVisible(true);
    // The death fade ends at opacity 0; without this a reused sprite would fly unseen.
    sprite->engine::Node::setOpacity(OPAQUE);
    sprite->engine::Node::setColor(engine::Color3B::white());
    sprite->setZOrder(0);
    sprite->setTag(engine::NODE_TAG_INVALID);
    sprite->setUserObject(nullptr);
    sprite->setUserData(nullptr);
    sprite->setGrid(nullptr);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setBlendFunc(engine::BlendMode::Alpha);
    sprite->setVelocity(engine::Point());
    // A bullet still marked as held by the beam would not have its actions stepped.
    sprite->setInFollowList(false);
    sprite->setTouched(false);
}

}  // namespace EnemyCommon
