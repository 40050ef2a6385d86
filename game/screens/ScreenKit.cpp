/*
 * Builds two-picture buttons, wraps scene changes in a fade and reports the screen on show to the
 * shared play log, keeping no state of its own.
 */
#include "game/screens/ScreenKit.h"

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/nodes/Sprite.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"

namespace ScreenKit {

namespace {
// A pressed button darkens to this tint.
constexpr engine::Color3B PRESSED_COLOR{153, 153, 153};
}  // namespace

engine::MenuItemSprite* makeButton(const std::string& file, int tag,
                                   engine::MenuCallback callback) {
    engine::Sprite* normal = engine::Sprite::create(file);
    // A second sprite is needed because the tint belongs to the sprite: one shared by both states
    // would look dark when not pressed too.
    engine::Sprite* pressed = engine::Sprite::create(file);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(PRESSED_COLOR);
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normal, pressed, std::move(callback));
    if (item) item->setTag(tag);
    return item;
}

void replaceWithFade(engine::Scene* next) {
    if (!next) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(FADE_TIME, next));
}

void announce(const char* name) {
    // Set first, so the log already has the new scene when the event arrives.
    PlayLog::shared().setScene(name);
    PlayLog::shared().event(std::string(PlayEvent::SCENE_PREFIX) + name);
}

}  // namespace ScreenKit
