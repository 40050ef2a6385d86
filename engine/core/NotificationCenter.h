#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Named broadcasts ("event_come_to_foreground"). Observers are plain pointers; remove them
// before they die. Observers may be removed from inside a callback.
class NotificationCenter final {
  public:
    static NotificationCenter& shared();

    void addObserver(void* observer, const std::string& name, std::function<void(Ref*)> callback);
    void removeObserver(void* observer, const std::string& name);
    void removeAllObservers(void* observer);
    // Calls every observer of name with object (may be null).
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

  private:
    struct Entry {
        void* observer;
        std::string name;
        std::function<void(Ref*)> callback;
        bool removed;
    };
    std::vector<Entry> _entries;
    int _posting = 0;
};

}  // namespace engine
