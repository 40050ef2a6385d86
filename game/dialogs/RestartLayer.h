#pragma once

#include "game/dialogs/GameDialog.h"

class RestartLayer;
class ScoreLabel;

// The restart dialog's buttons.
enum RestartMenuTag {
    RESTART_MENU_NEW_GAME = 0,  // start at level 1
    RESTART_MENU_CONTINUE = 1,  // start at the level reached
};

// Told what the restart dialog does. Pointers to the dialog stay valid during the call.
class RestartLayerDelegate {
  public:
    virtual ~RestartLayerDelegate() = default;
    virtual void onRestartLayerClickMenu(RestartLayer* layer, RestartMenuTag tag) = 0;
    virtual void onRestartLayerShow(RestartLayer* layer) = 0;
    virtual void onRestartLayerDismiss(RestartLayer* layer) = 0;
};

// Offered at the start of a game once an earlier game got past level 1: a new game, or
// continue from the level reached (shown on the dialog). Made for one use; the first press
// disables its whole menu. It ignores the back key.
class RestartLayer final : public GameDialog {
  public:
    static RestartLayer* create();
    bool init() override;

    void show();
    void keyBackClicked() override {}
    void setDelegate(RestartLayerDelegate* delegate) { _delegate = delegate; }
    ScoreLabel* getLevelLabel() const { return _level; }

  protected:
    void notifyShow() override;
    void notifyDismiss() override;
    void menu(engine::Ref* sender) override;

  private:
    RestartLayerDelegate* _delegate = nullptr;
    ScoreLabel* _level = nullptr;  // child
};
