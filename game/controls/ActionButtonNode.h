#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/controls/ControllerTypes.h"
#include "game/controls/TouchableButtonNode.h"

// The action button: any touch inside its touch rectangle presses it. The images live in a
// batch node so they draw with it; update() shows the normal or the pressed image.
class ActionButtonNode : public TouchableButtonNode {
  public:
    class TouchDelegatePrivate {
      public:
        virtual ~TouchDelegatePrivate() = default;
        virtual void onTouchActionButton(TouchStatus status, ActionButtonNode* node) = 0;
    };

    static ActionButtonNode* create() { return engine::createWith<ActionButtonNode>(); }

    // Keeps sprite as the image and makes its pressed twin; both go into batch.
    void setSprite(engine::Sprite* sprite, engine::SpriteBatchNode* batch);
    engine::Sprite* sprite() const { return _image; }
    engine::Sprite* pressedSprite() const { return _pressed; }

    // Touch rectangle in world coordinates.
    void setTouchRect(const engine::Rect& rect) { _touchRect = rect; }
    const engine::Rect& touchRect() const { return _touchRect; }

    void setOnTouchDelegate(TouchDelegatePrivate* delegate) { _delegate = delegate; }

    bool isPressed() const { return _isPressed; }
    // The touch that pressed the button; -1 when none.
    int touchId() const { return _touchId; }

    // Releases the button without a report.
    void reset();

    // Releases the button (reported) unless keep is set and some touch of the set is still
    // inside the rectangle.
    void forceInActiveIfNotContainsPoint(const engine::TouchSet& touches, bool keep);

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // Shows the pressed image while pressed and the normal image otherwise.
    void update(float dt) override;

  private:
    engine::Touch* firstInside(const engine::TouchSet& touches) const;
    void report(TouchStatus status);

    bool _isPressed = false;
    int _touchId = -1;
    engine::Rect _touchRect;
    engine::RefPtr<engine::Sprite> _image, _pressed;
    TouchDelegatePrivate* _delegate = nullptr;
};
