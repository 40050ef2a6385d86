/*
 * Raises a strip of cloud with a cap at each end, holds it while its picture scrolls, then raises
 * it out. update() picks the phase from the top cap's position until _exit is set, and from the
 * bottom cap's position after that. A request to end waits until the scrolled distance completes a
 * window height, so it can come early, even while the strip is still rising.
 */
#include "game/stage/CloudStageLayer.h"

#include <cmath>

#include "game/app/CCPScaleUtil.h"
#include "game/stage/StageType.h"

bool CloudStageLayer::init() {
    if (!AbstractStageLayer::init()) return false;
    const engine::Size win = winSize();
    engine::Texture2D* texture = repeatingTexture(STRIP_IMAGE);
    _caps = engine::SpriteBatchNode::create(CAP_IMAGE, 2);
    _topCap = engine::Sprite::createWithTexture(_caps->getTexture());
    _bottomCap = engine::Sprite::createWithTexture(_caps->getTexture());
    const float capHeight = _topCap->getContentSize().height;
    const float stripHeight = STRIP_HEIGHTS * win.height;

    _strip = engine::Sprite::createWithTexture(
        texture, {0, 0, static_cast<float>(texture->getPixelsWide()), stripHeight});
    _strip->setAnchorPoint({0.5f, 1});
    // The caps' soft edges hide the strip's hard ones.
    _strip->setPosition(win.width * 0.5f, -capHeight * 0.5f);
    addChild(_strip);

    for (engine::Sprite* cap : {_topCap, _bottomCap}) {
        cap->setAnchorPoint({0.5f, 1});
        _caps->addChild(cap);
    }
    _topCap->setPosition(win.width * 0.5f, 0);
    _bottomCap->setFlipY(true);
    // Half a cap above the strip's bottom.
    _bottomCap->setPosition(win.width * 0.5f, -stripHeight);
    // Added after the strip so that the caps are drawn over its ends.
    addChild(_caps);
    return true;
}

float CloudStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

int CloudStageLayer::getCurrentStageType() {
    return StageType::Cloud;
}

engine::Rect CloudStageLayer::getTopCapBox() const {
    engine::Rect box = _topCap->boundingBox();
    // The cap's own box is in the batch node's space, so the batch's height is added to follow the
    // stage as it rises.
    box.origin.y += _caps->getPositionY();
    return box;
}

engine::Rect CloudStageLayer::getBottomCapBox() const {
    engine::Rect box = _bottomCap->boundingBox();
    box.origin.y += _caps->getPositionY();
    return box;
}

void CloudStageLayer::update(float dt) {
    const float winHeight = winSize().height;
    if (_exit) {
        ScrollGameLayer::update(dt);
        if (!_ended && getBottomCapBox().getMaxY() > winHeight * 0.5f) {
            // Set while the bottom cap is still on screen, so the next stage starts moving before
            // this one is gone. _exit stays set, so clearing the request does not stop the rise.
            _ended = true;
            _endStarted = false;
        }
        if (getBottomCapBox().getMinY() >= winHeight) _removable = true;
        return;
    }

    if (getTopCapBox().getMinY() < winHeight) {
        ScrollGameLayer::update(dt);
    } else {
        const float v = getScrollVelocityY() * dt;
        engine::Rect rect = _strip->getTextureRect();
        // Kept within one picture height: the same view whatever the picture's height.
        const float textureHeight = static_cast<float>(_strip->getTexture()->getPixelsHigh());
        rect.origin.y = std::fmod(rect.origin.y + v, textureHeight);
        _strip->setTextureRect(rect);
        _textureOffset += v;
        // Counts window heights, not picture heights. In a window of 1000, an offset of 1004 goes
        // on as 4, and a pending request starts the exit.
        if (_textureOffset >= winHeight) {
            _textureOffset -= winHeight;
            if (_endStarted) _exit = true;
        }
    }
    if (!_arrived && getTopCapBox().getMinY() > winHeight * 0.5f) _arrived = true;
}
