#pragma once

#include "engine/base/Vector.h"
#include "engine/core/Layer.h"

// A layer whose children rise (or drift) at the velocity the subclass asks for. It is stepped
// by hand with the play-time step (update(dt)), never by the scheduler. A subclass decides
// when a child has scrolled far enough and what then happens to it; that decision runs after
// every child has moved, so it may remove, re-add or move children freely.
class ScrollGameLayer : public engine::Layer {
  public:
    static ScrollGameLayer* create() { return engine::createWith<ScrollGameLayer>(); }
    // More than one step ever finishes, so that play never grows the list.
    ScrollGameLayer() { _finished.reserve(FINISHED_RESERVE); }

    // Velocity along x (units per second); 0 by default.
    virtual float getScrollVelocityX();
    // Velocity along y (units per second, positive moves content up); 0 by default.
    virtual float getScrollVelocityY();
    // Whether node has scrolled far enough to be handed to scrollFinished(); false by default.
    virtual bool isScrollFinished(engine::Node* node);
    // Called once per step for every finished node, after all children moved; does nothing by
    // default.
    virtual void scrollFinished(engine::Node* node);
    // Called for each child right after it moved, before isScrollFinished() asks about it;
    // does nothing by default. An override may change the child but not add or remove
    // children.
    virtual void childScrolled(engine::Node* node);
    // Moves every child by dx, then hands the finished ones to scrollFinished().
    virtual void scrollX(float dx);
    // Moves every child by dy, then hands the finished ones to scrollFinished().
    virtual void scrollY(float dy);

    // One step: scrollX(vx * dt), then scrollY(vy * dt).
    void update(float dt) override;

  protected:
    // The two-phase walk of scrollX/scrollY over the children of parent (this layer, or a
    // batch node of it).
    void scrollChildren(engine::Node* parent, float dx, float dy);

    // Only holds children between the two phases of one scroll.
    static constexpr size_t FINISHED_RESERVE = 8;
    engine::Vector<engine::Node*> _finished;
};
