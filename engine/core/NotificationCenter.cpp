/*
 * Delivers named broadcasts from one shared list that adding, removing and posting all work on.
 * While a post is running, removal only marks an entry, and the outermost post erases the marked
 * ones at its end. Entries therefore keep their indices during a post, even when callbacks add,
 * remove or post again.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(void* observer, const std::string& name,
                                     std::function<void(Ref*)> callback) {
    for (const Entry& e : _entries) {
        // An observer keeps its first callback for a name; a second one is dropped. Marked entries
        // don't count, so a callback can remove and re-add its observer.
        if (!e.removed && e.observer == observer && e.name == name) return;
    }
    _entries.push_back({observer, name, std::move(callback), false});
}

void NotificationCenter::removeObserver(void* observer, const std::string& name) {
    for (Entry& e : _entries) {
        if (e.observer == observer && e.name == name) e.removed = true;
    }
    if (_posting == 0) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return e.removed; }),
                       _entries.end());
    }
}

void NotificationCenter::removeAllObservers(void* observer) {
    for (Entry& e : _entries) {
        if (e.observer == observer) e.removed = true;
    }
    if (_posting == 0) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return e.removed; }),
                       _entries.end());
    }
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++_posting;
    // Entries appended by callbacks lie beyond count and miss this post.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (_entries[i].removed || _entries[i].name != name) continue;
        // A copy, because a callback that adds an observer may reallocate _entries while it runs.
        auto callback = _entries[i].callback;
        callback(object);
    }
    if (--_posting == 0) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return e.removed; }),
                       _entries.end());
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return std::count_if(_entries.begin(), _entries.end(),
                         [&](const Entry& e) { return !e.removed && e.name == name; });
}

}  // namespace engine
