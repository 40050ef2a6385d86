#pragma once

#include "engine/actions/ActionManager.h"
#include "game/util/OneClassPool.h"

// The most actions an enemy or bullet holds at once: its move, its loop, its animation and a
// step, with room for those stopped during a step (they keep their place until it ends).
inline constexpr size_t ENEMY_ACTIONS_AT_ONCE = 8;

// An action manager stepped by its owner with a time scale (1.0: play time as it comes).
class ScalableActionManager final : public engine::ActionManager {
  public:
    static ScalableActionManager* create() { return engine::createWith<ScalableActionManager>(); }
    // Steps the actions by dt x the time scale.
    void update(float dt) override { engine::ActionManager::update(dt * timeScale); }
    float timeScale = 1.0f;
};

// The pool of private action managers enemies and bullets run on; every manager it hands out,
// new or reused, runs at time scale 1.0.
class ActionManagerPool final : public TypedPool<ScalableActionManager> {
  public:
    static ActionManagerPool* create() { return engine::createWith<ActionManagerPool>(); }
    engine::Ref* get() override {
        auto* manager = static_cast<ScalableActionManager*>(OneClassPool::get());
        manager->timeScale = 1.0f;
        return manager;
    }

  protected:
    engine::Ref* allocate() override {
        auto* manager = new ScalableActionManager();
        manager->init();
        manager->reserve(ENEMY_ACTIONS_AT_ONCE);
        return manager;
    }
};
