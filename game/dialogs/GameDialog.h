#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"

// What the three in-game dialogs share: a menu of image buttons, the show and dismiss
// sequences and the two flags that guard them. A dialog decides nothing: it reports its button
// presses and the moments it starts showing and finishes hiding to its delegate (through the
// hooks below, which each dialog maps onto its own delegate interface).
//
// Showing: show() notifies at once, before any animation, then runs make-visible, the entrance
// action and showFinished(); the menu and the back key stay off until showFinished().
// Dismissing: runs the exit action, make-invisible and dismissFinished(), which notifies.
class GameDialog : public engine::Layer {
  public:
    bool init() override;

    // True from show() until the hide animation has finished.
    bool isShowing() const { return _showing; }
    void setIsShowing(bool showing) { _showing = showing; }
    // True once a show animation has finished (never set back).
    bool isReady() const { return _ready; }
    // Switches the menu's touch handling (the dialog itself takes no touches).
    void setTouchEnabled(bool enabled) override;
    engine::Menu* getMenu() const { return _menu; }

    // The button tagged tag, or null.
    engine::MenuItem* buttonWithTag(int tag) const;
    // Dismisses when showing and ready.
    virtual void dismiss();

  protected:
    // Starts showing with entrance between make-visible and showFinished (null: none).
    void startShow(engine::FiniteTimeAction* entrance);
    // Starts hiding with exit before make-invisible (null: none).
    void startDismiss(engine::FiniteTimeAction* exit);
    // The show sequence has ended: ready, back key and menu on.
    virtual void showFinished();
    // The hide sequence has ended: not showing, delegate told.
    virtual void dismissFinished();

    // Hooks: tell the delegate (when there is one).
    virtual void notifyShow() = 0;
    virtual void notifyDismiss() = 0;
    // A button was activated.
    virtual void menu(engine::Ref* sender) = 0;

    // A button of file, pressed image tinted grey, calling menu() with itself.
    engine::MenuItemSprite* makeButton(const char* file, int tag);
    // Puts items in the dialog's menu (touch handling off until shown).
    void setMenu(engine::Menu* menu);

  private:
    engine::Menu* _menu = nullptr;  // child
    bool _showing = false;
    bool _ready = false;
    bool _dismissing = false;  // a hide is under way: a second one would notify twice
};
