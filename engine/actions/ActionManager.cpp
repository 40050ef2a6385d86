/*
 * Keeps a flat list of action and target pairs and steps the unpaused ones in the order they were
 * added. Removal has two stages: removeAt() empties a slot at once, and compact() later drops the
 * empty slots with their target references. The _updating depth decides when: while a walk is
 * running compaction waits, and the outermost walk does it on its way out. References are counted
 * by hand, so a path that takes an entry off the list must release both.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager* ActionManager::create() {
    return createWith<ActionManager>();
}

ActionManager::~ActionManager() {
    for (Entry& e : _entries) {
        // An emptied slot has already given up its action but holds its target until compaction.
        // Actions still listed are released here without a stop().
        if (e.action) e.action->release();
        e.target->release();
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    // The entry is listed before the action starts, so code run by startWithTarget() can already
    // find or remove it.
    _entries.push_back({action, target, paused});
    action->startWithTarget(target);
}

// Clears the slot; the list itself shrinks only outside update() so walks stay valid.
void ActionManager::removeAt(size_t index) {
    Entry& e = _entries[index];
    Action* action = e.action;
    if (!action) return;
    // Emptying the slot before stop() makes a nested removal of the same index return early
    // instead of releasing twice. The reference e must not be used after stop(), which may add
    // actions and so move the list.
    e.action = nullptr;
    action->stop();
    action->release();
    _dirty = true;
    if (_updating == 0) compact();
}

void ActionManager::compact() {
    if (!_dirty) return;
    size_t out = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].action) {
            // Survivors slide down in order: A, empty, C becomes A, C, and the resize cuts the
            // leftover tail.
            _entries[out++] = _entries[i];
        } else {
            _entries[i].target->release();
        }
    }
    _entries.resize(out);
    _dirty = false;
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].action == action) {
            // Outside a walk this compacts at once and shifts later entries, so the index is
            // useless afterwards and the search ends here.
            removeAt(i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (e.action && e.target == target && e.action->getTag() == tag) {
            removeAt(i);
            return;
        }
    }
}

// The walks below hold the list still: compacting it under them would skip the entry after
// each one removed.
void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    ++_updating;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (e.action && e.target == target && e.action->getTag() == tag) removeAt(i);
    }
    --_updating;
    if (_updating == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    ++_updating;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].action && _entries[i].target == target) removeAt(i);
    }
    --_updating;
    if (_updating == 0) compact();
}

void ActionManager::removeAllActions() {
    ++_updating;
    // The size is read on each turn, so an action added by another's stop() is removed as well.
    for (size_t i = 0; i < _entries.size(); ++i)
        removeAt(i);
    --_updating;
    if (_updating == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : _entries) {
        if (e.action && e.target == target && e.action->getTag() == tag) return e.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Entry& e : _entries)
        n += (e.action && e.target == target);
    return n;
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    size_t n = 0;
    for (const Entry& e : _entries) {
        n += (e.action && e.target == target && e.action->getTag() == tag);
    }
    return n;
}

bool ActionManager::hasUnpausedActions() const {
    for (const Entry& e : _entries) {
        if (e.action && !e.paused) return true;
    }
    return false;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Entry& e : _entries)
        n += (e.action != nullptr);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& e : _entries) {
        if (e.target == target) e.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& e : _entries) {
        if (e.target == target) e.paused = false;
    }
}

void ActionManager::update(float dt) {
    ++_updating;
    // Actions added during this walk wait for the next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Action* action = _entries[i].action;
        if (!action || _entries[i].paused) continue;
        // Keep the action alive while it runs: its step may remove it.
        action->retain();
        action->step(dt);
        // The step may have removed the action itself, so the slot is compared again. Compaction
        // is held off, so i still names the same entry.
        if (_entries[i].action == action && action->isDone()) removeAt(i);
        action->release();
    }
    --_updating;
    if (_updating == 0) compact();
}

}  // namespace engine
