#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/controls/ControllerTypes.h"
#include "game/controls/TouchableButtonNode.h"

// The left and right move buttons as one pair. Any touch inside a side's touch rectangle
// presses that side; the pair never has both sides pressed. The images live in a batch node
// so they draw with it; update() shows the normal or pressed image of each side.
class MoveButtonNode : public TouchableButtonNode {
  public:
    class TouchDelegatePrivate {
      public:
        virtual ~TouchDelegatePrivate() = default;
        virtual void onTouchMoveButton(TouchStatus status, MoveButtonNode* node,
                                       MoveButtonLeftOrRight side) = 0;
    };

    static MoveButtonNode* create() { return engine::createWith<MoveButtonNode>(); }

    // Keeps sprite as the left image and makes its pressed twin; both go into batch.
    void setSpriteL(engine::Sprite* sprite, engine::SpriteBatchNode* batch);
    void setSpriteR(engine::Sprite* sprite, engine::SpriteBatchNode* batch);
    engine::Sprite* spriteL() const { return _imageL; }
    engine::Sprite* spriteR() const { return _imageR; }
    engine::Sprite* pressedSpriteL() const { return _pressedL; }
    engine::Sprite* pressedSpriteR() const { return _pressedR; }

    // Touch rectangles in world coordinates.
    void setTouchRectL(const engine::Rect& rect) { _touchRectL = rect; }
    void setTouchRectR(const engine::Rect& rect) { _touchRectR = rect; }
    const engine::Rect& touchRectL() const { return _touchRectL; }
    const engine::Rect& touchRectR() const { return _touchRectR; }

    void setOnTouchDelegate(TouchDelegatePrivate* delegate) { _delegate = delegate; }

    bool isLeftPressed() const { return _leftPressed; }
    bool isRightPressed() const { return _rightPressed; }
    // The touch that last pressed a side; (-1, -1) and -1 when none is held.
    const engine::Point& touchLocation() const { return _touchLocation; }
    int touchId() const { return _touchId; }

    // Releases both sides without a report.
    void reset();

    // Releases a pressed side (reported) unless keep is set and some touch of the set is
    // still inside a rectangle.
    void forceInActiveIfNotContainsPoint(const engine::TouchSet& touches, bool keep);

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // Shows the pressed image of a pressed side and the normal image otherwise.
    void update(float dt) override;

  private:
    void press(MoveButtonLeftOrRight side, engine::Touch* touch);
    void report(TouchStatus status, MoveButtonLeftOrRight side);
    bool isInside(const engine::Point& p) const;
    void keepSprite(engine::Sprite* sprite, engine::SpriteBatchNode* batch,
                    engine::RefPtr<engine::Sprite>& image, engine::RefPtr<engine::Sprite>& pressed);

    bool _leftPressed = false;
    bool _rightPressed = false;
    engine::Point _touchLocation{-1, -1};
    int _touchId = -1;
    engine::Rect _touchRectL;
    engine::Rect _touchRectR;
    engine::RefPtr<engine::Sprite> _imageL, _imageR, _pressedL, _pressedR;
    TouchDelegatePrivate* _delegate = nullptr;
};
