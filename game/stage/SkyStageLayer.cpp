/*
 * Scrolls the sky by sliding one stationary sprite's texture rectangle along its repeating
 * picture. Each update() applies the same step to the rectangle and to the distance travelled.
 * That unwrapped distance decides arrival, at half a window height, while a requested end is
 * granted on the next update wherever the picture stands.
 */
#include "game/stage/SkyStageLayer.h"

#include <cmath>

#include "game/app/CCPScaleUtil.h"
#include "game/stage/StageType.h"

bool SkyStageLayer::init() {
    if (!AbstractStageLayer::init()) return false;
    const engine::Size win = winSize();
    engine::Texture2D* texture = repeatingTexture(IMAGE);
    _sprite = engine::Sprite::createWithTexture(texture,
                                                {0, 0, static_cast<float>(texture->getPixelsWide()),
                                                 CCPScaleUtil::yWithScale(SPRITE_HEIGHT)});
    _sprite->setAnchorPoint({0.5f, 0});
    _sprite->setPosition(win.width * 0.5f, 0);
    addChild(_sprite);
    return true;
}

float SkyStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

int SkyStageLayer::getCurrentStageType() {
    return StageType::Sky;
}

void SkyStageLayer::update(float dt) {
    const float v = getScrollVelocityY() * dt;
    engine::Rect rect = _sprite->getTextureRect();
    // Kept within one picture height: the same view, without losing float precision.
    const float textureHeight = static_cast<float>(_sprite->getTexture()->getPixelsHigh());
    // With a picture 1000 pixels high, an offset of 990 and a step of 15 give 1005, which wraps to
    // 5.
    rect.origin.y = std::fmod(rect.origin.y + v, textureHeight);
    _sprite->setTextureRect(rect);
    _scrolled += std::fabs(v);
    if (_scrolled >= winSize().height * 0.5f) _arrived = true;
    if (_endStarted) _ended = true;
}
