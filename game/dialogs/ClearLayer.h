#pragma once

#include "game/dialogs/GameDialog.h"

namespace engine {
class ParticleSystem;
}

class ClearLayer;

// The clear dialog's buttons.
enum ClearMenuTag {
    CLEAR_MENU_YES = 0,  // play the next level
    CLEAR_MENU_NO = 1,   // go to the result screen
};

// Told what the clear dialog does. Pointers to the dialog stay valid during the call.
class ClearLayerDelegate {
  public:
    virtual ~ClearLayerDelegate() = default;
    virtual void onClearLayerClickMenu(ClearLayer* layer, ClearMenuTag tag) = 0;
    virtual void onClearLayerShow(ClearLayer* layer) = 0;
    virtual void onClearLayerDismiss(ClearLayer* layer) = 0;
};

// The level-clear dialog over a shower of stars: next level or the result screen. Made for
// one use; the first press disables its whole menu, so a second press cannot follow. It
// ignores the back key.
class ClearLayer final : public GameDialog {
  public:
    static ClearLayer* create();
    bool init() override;

    void show();
    void keyBackClicked() override {}
    void setDelegate(ClearLayerDelegate* delegate) { _delegate = delegate; }
    engine::ParticleSystem* getStars() const { return _stars; }

  protected:
    void notifyShow() override;
    void notifyDismiss() override;
    void menu(engine::Ref* sender) override;

  private:
    ClearLayerDelegate* _delegate = nullptr;
    engine::ParticleSystem* _stars = nullptr;  // child
};
