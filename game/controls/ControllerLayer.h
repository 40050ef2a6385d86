#pragma once

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/controls/ActionButtonNode.h"
#include "game/controls/ControllerTypes.h"
#include "game/controls/MoveButtonNode.h"
#include "game/controls/VirtualButtons.h"

// The on-screen controller: the move-button pair on the left and the action button on the
// right, each reacting to touches anywhere in its strip of the lower half of the screen. It
// is the one touch receiver for all three and turns their reports into onControllerTouch()
// calls. The images draw through the batch node given at creation. Stepped by hand.
class ControllerLayer : public engine::Layer,
                        public MoveButtonNode::TouchDelegatePrivate,
                        public ActionButtonNode::TouchDelegatePrivate {
  public:
    // Images cut from batch's texture at moveRect (both move buttons, each optionally
    // mirrored) and actionRect; null without a batch node or texture.
    static ControllerLayer* create(engine::SpriteBatchNode* batch, const engine::Rect& moveRect,
                                   bool mirrorLeft, bool mirrorRight,
                                   const engine::Rect& actionRect);
    bool init(engine::SpriteBatchNode* batch, const engine::Rect& moveRect, bool mirrorLeft,
              bool mirrorRight, const engine::Rect& actionRect);

    void setOnTouchDelegate(ControllerTouchDelegate* delegate) { _delegate = delegate; }
    // Receives touches (all at once, priority 0) while on screen.
    void setIsTouchable(bool touchable);
    // Whether the button of that kind is held now.
    bool isActive(ButtonKind kind) const;

    MoveButtonNode* moveButton() const { return _moveButton; }
    ActionButtonNode* actionButton() const { return _actionButton; }

    // One frame of play time: the buttons show their pressed or normal images.
    void update(float dt) override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onTouchesCancelled(const engine::TouchSet& touches) override;

    void onTouchMoveButton(TouchStatus status, MoveButtonNode* node,
                           MoveButtonLeftOrRight side) override;
    void onTouchActionButton(TouchStatus status, ActionButtonNode* node) override;

    // Registers the button centres for keys and gamepads while on screen.
    void onEnter() override;
    void onExit() override;

  private:
    void rememberTouches(const engine::TouchSet& touches);
    void forgetTouches(const engine::TouchSet& touches);
    // Fills _downList with the touch of this id if it is down (a set of one), else leaves it
    // empty; the list is kept, so a touch event allocates nothing.
    const engine::TouchSet& fingerDown(int touchId);
    void releaseUnheldButtons();
    void registerVirtualButtons();
    void clearVirtualButtons();

    engine::RefPtr<MoveButtonNode> _moveButton;
    engine::RefPtr<ActionButtonNode> _actionButton;
    ControllerTouchDelegate* _delegate = nullptr;
    // Every touch we were handed that has not ended yet.
    std::vector<engine::RefPtr<engine::Touch>> _touchesDown;
    engine::TouchSet _downList;
    // What we registered, so a later screen's registration is not cleared by our exit.
    std::optional<engine::Point> _centres[VIRTUAL_BUTTON_COUNT];
};
