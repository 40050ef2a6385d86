#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/Sprite.h"

// Everything that takes part in collisions: a sprite with a velocity and the rectangle the
// collision tests use.
class Target : public engine::Sprite {
  public:
    // The rectangle the collision tests use, in the parent's space; the plain bounding box
    // unless a subclass narrows or widens it.
    engine::Rect boundingBox() const override { return engine::Sprite::boundingBox(); }
    // Units per second.
    virtual void setVelocity(const engine::Point& velocity) { _velocity = velocity; }
    virtual engine::Point getVelocity() const { return _velocity; }

  protected:
    engine::Point _velocity;
};
