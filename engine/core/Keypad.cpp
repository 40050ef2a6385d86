/*
 * Keeps a list of raw receiver pointers and hands key presses to them in turn. Removal blanks a
 * slot, and the next dispatch that runs compacts the list once its loop ends.
 */
#include "engine/core/Keypad.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addReceiver(KeypadReceiver* receiver) {
    // Null and duplicates are dropped, so one press calls a receiver once.
    if (receiver && !hasReceiver(receiver)) _receivers.push_back(receiver);
}

void KeypadDispatcher::removeReceiver(KeypadReceiver* receiver) {
    // Null out rather than erase: this may run inside dispatchBack().
    std::replace(_receivers.begin(), _receivers.end(), receiver,
                 static_cast<KeypadReceiver*>(nullptr));
}

bool KeypadDispatcher::hasReceiver(const KeypadReceiver* receiver) const {
    return std::find(_receivers.begin(), _receivers.end(), receiver) != _receivers.end();
}

void KeypadDispatcher::dispatchBack() {
    if (!_enabled) return;
    // Fixing the count leaves receivers added by a callback until the next press; indexing
    // survives the vector reallocating.
    const size_t count = _receivers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_receivers[i]) _receivers[i]->keyBackClicked();
    }
    _receivers.erase(std::remove(_receivers.begin(), _receivers.end(), nullptr), _receivers.end());
}

void KeypadDispatcher::dispatchMenu() {
    if (!_enabled) return;
    const size_t count = _receivers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_receivers[i]) _receivers[i]->keyMenuClicked();
    }
    _receivers.erase(std::remove(_receivers.begin(), _receivers.end(), nullptr), _receivers.end());
}

}  // namespace engine
