#include "game/player/FollowLogic.h"

#include <cmath>

namespace {

// A box in its node's parent space, moved so its origin is in world space.
engine::Rect worldBox(const Target* target) {
    engine::Rect box = target->boundingBox();
    if (const engine::Node* parent = target->getParent())
        box.origin = parent->convertToWorldSpace(box.origin);
    return box;
}

// Followers pulled at once that fit without a reallocation: coins of a full beam and the
// enemies it catches.
constexpr size_t FOLLOWER_ROOM = 256;

}  // namespace

bool FollowLogic::init() {
    if (!Node::init()) return false;
    // Room for a busy round's followers, so they join and touch without growing the lists.
    for (engine::Vector<Follower*>* list : {&_followers, &_walk, &_touched})
        list->reserve(FOLLOWER_ROOM);
    return true;
}

void FollowLogic::update(float dt) {
    if (!_player) return;
    // A report may end the game scene (and this logic with it) before the step is over.
    engine::RefPtr<FollowLogic> keepAlive(this);
    engine::RefPtr<Player> player = _player;
    engine::RefPtr<UfoBeamSprite> beam = _beamSprite;

    const engine::Rect playerBox = worldBox(player);
    const engine::Point centre = playerBox.center();

    // Callbacks may add or remove followers; walk the list as it was. The copy reuses a kept
    // buffer so a frame allocates nothing.
    _walk = _followers;
    for (Follower* follower : _walk) {
        if (!follower->getParent()) continue;
        const engine::Rect box = worldBox(follower);
        if (_delegate) _delegate->followLogic_onCollideWithBeam(this, beam, follower);

        const engine::Point from = box.center();
        const double angle = std::atan2(static_cast<double>(from.y) - centre.y,
                                        static_cast<double>(from.x) - centre.x);
        const double step = static_cast<double>(follower->getFollowVelocity()) * dt;
        const engine::Point delta(static_cast<float>(-step * std::cos(angle)),
                                  static_cast<float>(-step * std::sin(angle)));
        follower->setPosition(follower->getPosition() + delta);

        // The touch test uses the box from before the move.
        if (playerBox.intersectsRect(box))
            follower->collideWithPlayer(this, player, playerBox, box);
        if (follower->isTouched()) _touched.pushBack(follower);
    }

    for (size_t i = 0; i < _touched.size(); ++i) {
        if (_delegate) _delegate->followLogic_onCollideWithPlayer(this, player, _touched[i]);
    }
    _touched.clear();
    _walk.clear();
}

bool FollowLogic::addFollower(Follower* follower) {
    if (!follower || follower->isInFollowList()) return false;
    follower->setInFollowList(true);
    _followers.pushBack(follower);
    return true;
}

bool FollowLogic::removeFollower(Follower* follower) {
    if (!follower) return false;
    follower->setInFollowList(false);
    return _followers.eraseObject(follower);
}

void FollowLogic::removeAllFollowers() {
    for (Follower* follower : _followers)
        follower->setInFollowList(false);
    _followers.clear();
}
