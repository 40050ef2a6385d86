/*
 * Places two hint images above the controller's buttons and hides each at the first press of its
 * button. Positions are worked out once, in init(), from where the button images stand then, so
 * the controller must be laid out first. notePress() relies on both sprites that init() made, and
 * hiding the second one writes the setting that wanted() reads for later games.
 */
#include "game/controls/KeyHints.h"

#include "engine/nodes/Sprite.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlatformTraits.h"
#include "game/controls/ActionButtonNode.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/MoveButtonNode.h"
#include "game/hud/GameHud.h"

namespace {

constexpr float HINT_SCALE = 0.8f;
constexpr float HINT_GAP = 6;  // between a button's top and its hint's bottom

// World box of what image shows.
engine::Rect worldBox(engine::Sprite* image) {
    engine::Rect box = image->boundingBox();
    // Only the origin is converted to world space; width and height stay as the parent measures
    // them.
    if (engine::Node* parent = image->getParent())
        box.origin = parent->convertToWorldSpace(box.origin);
    return box;
}

}  // namespace

bool KeyHints::wanted() {
    return PlatformTraits::shared().hasKeyboard &&
           engine::Settings::shared().getInteger(KEY_SHOW, 1) != 0;
}

KeyHints* KeyHints::create(engine::Texture2D* texture, ControllerLayer* controller) {
    return engine::createWith<KeyHints>(texture, controller);
}

bool KeyHints::init(engine::Texture2D* texture, ControllerLayer* controller) {
    if (!Node::init() || !texture || !controller || !controller->moveButton() ||
        !controller->actionButton())
        return false;
    engine::Sprite* left = controller->moveButton()->spriteL();
    engine::Sprite* right = controller->moveButton()->spriteR();
    engine::Sprite* action = controller->actionButton()->sprite();
    if (!left || !right || !action) return false;
    _move = engine::Sprite::createWithTexture(texture, GameHud::HINT_MOVE_RECT);
    _action = engine::Sprite::createWithTexture(texture, GameHud::HINT_ACTION_RECT);
    if (!_move || !_action) return false;
    const float gap = CCPScaleUtil::yWithScale(HINT_GAP);
    // Centred over the pair of move buttons, and over the action button.
    const engine::Rect l = worldBox(left), r = worldBox(right), a = worldBox(action);
    _move->setScale(HINT_SCALE);
    _move->setAnchorPoint({0.5f, 0});
    // The anchor is bottom-centre, so x is the middle of the pair: outer edges at 60 and 300 give
    // 180. The higher top counts, so the hint clears both images.
    _move->setPosition((l.getMinX() + r.getMaxX()) / 2, std::max(l.getMaxY(), r.getMaxY()) + gap);
    _action->setScale(HINT_SCALE);
    _action->setAnchorPoint({0.5f, 0});
    _action->setPosition(a.getMidX(), a.getMaxY() + gap);
    addChild(_move);
    addChild(_action);
    return true;
}

void KeyHints::notePress(ButtonKind kind) {
    // Left and right share one hint, so a press of either hides it.
    engine::Sprite* hint = kind == BUTTON_ACTION ? _action : _move;
    // A hint already gone ends here, so the setting is not written again at every later press.
    if (!hint->isVisible()) return;
    hint->setVisible(false);
    if (_move->isVisible() || _action->isVisible()) return;
    engine::Settings& settings = engine::Settings::shared();
    settings.setInteger(KEY_SHOW, 0);
    settings.flush();
}

bool KeyHints::isShowingMove() const {
    return _move->isVisible();
}

bool KeyHints::isShowingAction() const {
    return _action->isVisible();
}
