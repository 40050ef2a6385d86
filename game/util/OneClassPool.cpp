#include "game/util/OneClassPool.h"

OneClassPool::~OneClassPool() {
    // Only the store's own references: an object someone still holds (a bomb item the beam is
    // pulling when its scene goes) must outlive the pool, not dangle.
    _store.clear();
}

engine::Ref* OneClassPool::get() {
    if (_store.empty()) return allocate();
    engine::Ref* object = _store.back();
    // Hand the store's reference to the caller.
    object->retain();
    _store.popBack();
    return object;
}

void OneClassPool::free(engine::Ref* object) {
    if (!object) return;
    _store.pushBack(object);
    object->release();
}

void OneClassPool::fill(size_t n) {
    _store.reserve(n);
    while (_store.size() < n) {
        engine::Ref* object = allocate();
        if (!object) return;
        free(object);
    }
}
