#pragma once

#include <string>

#include "game/dialogs/GameDialog.h"

class PauseMenuLayer;

// The pause dialog's buttons.
enum PauserMenuTag {
    PAUSER_MENU_RETRY = 0,   // restart from level 1
    PAUSER_MENU_TITLE = 1,   // back to the title screen
    PAUSER_MENU_CANCEL = 2,  // close the dialog and play on
};

// Told what the pause dialog does. Pointers to the dialog stay valid during the call.
class PauseMenuLayerDelegate {
  public:
    virtual ~PauseMenuLayerDelegate() = default;
    virtual void onPauseMenuLayerClickMenu(PauseMenuLayer* layer, PauserMenuTag tag) = 0;
    virtual void onPauseMenuLayerShow(PauseMenuLayer* layer) = 0;
    virtual void onPauseMenuLayerDismiss(PauseMenuLayer* layer) = 0;
};

// The pause dialog: a background and three stacked buttons, laid out about the dialog's own
// origin (its owner moves the whole dialog). Made hidden, once per game scene, shown and
// dismissed any number of times. Its menu stays enabled after a press; the back key, once
// the show animation has ended, closes it.
class PauseMenuLayer final : public GameDialog {
  public:
    // background and the retry, title and cancel button images; null when one is missing.
    static PauseMenuLayer* createWithFile(const std::string& background, const std::string& retry,
                                          const std::string& title, const std::string& cancel);
    bool initWithFile(const std::string& background, const std::string& retry,
                      const std::string& title, const std::string& cancel);

    // Shows with entrance (null: at once) between make-visible and the end of the show.
    void show(engine::FiniteTimeAction* entrance);
    void show() { show(nullptr); }
    // Hides after exit (null: at once), showing or not.
    void dismiss(engine::FiniteTimeAction* exit);
    // Hides only when showing and ready.
    void dismiss() override;
    void keyBackClicked() override;
    void setDelegate(PauseMenuLayerDelegate* delegate) { _delegate = delegate; }

  protected:
    void notifyShow() override;
    void notifyDismiss() override;
    void menu(engine::Ref* sender) override;

  private:
    PauseMenuLayerDelegate* _delegate = nullptr;
};
