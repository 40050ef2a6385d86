#pragma once

#include "engine/core/Layer.h"
#include "game/bridge/ServicePanels.h"

namespace engine {
class Sprite;
}

// Shows what the platform's services ask for in place of the app's Java part (the desktop's
// rankings, other-apps and review prompts as modal panels, the shop's alerts as a short
// note at the top). A screen that can cause such requests adds one above everything. While
// a panel is open it takes every touch, so the screen's own buttons stay untouched.
class ServicePanelLayer final : public engine::Layer {
  public:
    static constexpr int Z_ORDER = 100000;
    // Tags of the panel's buttons.
    static constexpr int TAG_CLOSE = 1;
    static constexpr int TAG_YES = 2;
    static constexpr int TAG_NO = 3;
    // Tag of the alert on show.
    static constexpr int TAG_ALERT = 10;
    // How long an alert stays (s).
    static constexpr float ALERT_TIME = 1.6f;

    static ServicePanelLayer* create() { return engine::createWith<ServicePanelLayer>(); }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Takes the next request when nothing modal is open.
    void update(float dt) override;
    void keyBackClicked() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // The layer on screen, if any.
    static ServicePanelLayer* current() { return _current; }
    bool isPanelOpen() const { return _panel != nullptr; }
    engine::Node* getPanel() const { return _panel; }
    // The open panel's button with tag (null if none).
    engine::Sprite* getButton(int tag) const;
    // The alert on show (null if none).
    engine::Node* getAlert() const { return getChildByTag(TAG_ALERT); }

  private:
    void show(const bridge::PanelRequest& request);
    void showAlert(const std::string& method);
    void openPanel(const char* picture);
    void addButton(const char* picture, int tag, float x, float y);
    void press(int tag);
    void close();
    engine::Sprite* buttonAt(engine::Point world) const;

    static ServicePanelLayer* _current;
    engine::Node* _panel = nullptr;  // the dimmer holding the panel and its buttons
    engine::Sprite* _pressed = nullptr;
    int _touch = -1;
};
