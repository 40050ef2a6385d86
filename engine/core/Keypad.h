#pragma once

#include <vector>

namespace engine {

// A receiver of the back key (Android's back button; Esc on the desktop).
class KeypadReceiver {
  public:
    virtual ~KeypadReceiver() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// Sends the back key to every receiver whose back-key handling is on, in the order they
// were added. Receivers may be removed from inside the callback.
class KeypadDispatcher final {
  public:
    void addReceiver(KeypadReceiver* receiver);
    void removeReceiver(KeypadReceiver* receiver);
    bool hasReceiver(const KeypadReceiver* receiver) const;
    void dispatchBack();
    void dispatchMenu();
    // Off, keys reach nobody (the director holds them while the scene changes).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

  private:
    std::vector<KeypadReceiver*> _receivers;
    bool _enabled = true;
};

}  // namespace engine
