#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    assert(_referenceCount > 0);
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().addObject(this);
    return this;
}

AutoreleasePool::AutoreleasePool() {
    // Both buffers: drain() swaps them, so each must already hold a frame's worth.
    _objects.reserve(RESERVED);
    _draining.reserve(RESERVED);
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Swap with a kept buffer so a drain allocates nothing once warm.
    _draining.swap(_objects);
    for (Ref* object : _draining)
        object->release();
    _draining.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
