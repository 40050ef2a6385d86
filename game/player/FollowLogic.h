#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/core/Node.h"
#include "game/player/Follower.h"
#include "game/player/Player.h"
#include "game/player/UfoBeam.h"

class FollowLogic;

// What the follow logic reports to its owner (the game scene).
class FollowLogicDelegate {
  public:
    virtual ~FollowLogicDelegate() = default;
    // follower has touched the craft; it is kept alive until this returns. It stays in the list
    // (and is reported again next frame) until the delegate takes it out.
    virtual void followLogic_onCollideWithPlayer(FollowLogic* logic, Player* player,
                                                 Follower* follower) = 0;
    // Every pulled follower, every frame, before it moves.
    virtual void followLogic_onCollideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                               Follower* follower) = 0;
};

// Pulls every follower in its list straight towards the craft's centre each frame and reports
// the ones that touch the craft. Stepped by hand by the game scene with play time.
class FollowLogic : public engine::Node {
  public:
    static FollowLogic* create() { return engine::createWith<FollowLogic>(); }
    // Makes room for a full beam's worth of followers up front, so catching one never
    // allocates mid-frame.
    bool init() override;

    // Moves each follower by its follow velocity x dt, then reports touches in list order.
    void update(float dt) override;

    // The owner; not retained.
    void setDelegate(FollowLogicDelegate* delegate) { _delegate = delegate; }
    FollowLogicDelegate* getDelegate() const { return _delegate; }
    // The craft everything is pulled to (retained).
    void setPlayer(Player* player) { _player = player; }
    Player* getPlayer() const { return _player; }
    // The beam passed on to the beam callback (retained).
    void setUfoBeamSprite(UfoBeamSprite* beam) { _beamSprite = beam; }
    UfoBeamSprite* getUfoBeamSprite() const { return _beamSprite; }

    // The followers being pulled, in pull order.
    engine::Vector<Follower*>& getFollowers() { return _followers; }
    const engine::Vector<Follower*>& getFollowers() const { return _followers; }
    // Starts pulling follower unless its flag says it is already pulled; true when added.
    bool addFollower(Follower* follower);
    // Stops pulling follower and clears its flag; false when it was not in the list.
    bool removeFollower(Follower* follower);
    // Stops pulling everything (game over).
    void removeAllFollowers();

  private:
    FollowLogicDelegate* _delegate = nullptr;
    engine::RefPtr<UfoBeamSprite> _beamSprite;
    engine::RefPtr<Player> _player;
    engine::Vector<Follower*> _followers;
    engine::Vector<Follower*> _touched;
    engine::Vector<Follower*> _walk;  // this step's copy of the followers
};
