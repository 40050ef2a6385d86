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

  private:
    std::vector<KeypadReceiver*> _receivers;
};

}  // namespace engine
