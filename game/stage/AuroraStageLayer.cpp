/*
 * Runs the aurora backdrop as a one-way sequence driven by update(): rise, scroll in place,
 * finish, rise out. init() builds everything just below the window with the tops at y 0, and
 * riseAll() carries it up until the sprites' tops meet the window's top. From then on only the
 * sprites' texture rectangles move. A request to end is looked at only when the picture wraps;
 * later _leaving sends everything up again until _removable is set.
 */
#include "game/stage/AuroraStageLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "game/app/CCPScaleUtil.h"
#include "game/stage/StageType.h"

namespace {

const engine::Color4B DEEP_BLUE{0, 51, 130, 255};
const engine::Color4B BLUE{0, 100, 255, 255};
// Matches the day sky of the stages below.
const engine::Color4B LIGHT_BLUE{100, 220, 255, 255};
// Gradients run from their start colour at the top to their end colour at the bottom.
const engine::Point TOP_DOWN{0, -1};
// The curtains fade into the colours above and below them instead of ending in a hard line.
constexpr float VEIL_HEIGHT = 160;
// Same red, green and blue as the opaque colours, so only the alpha changes across a veil.
const engine::Color4B DEEP_BLUE_CLEAR{0, 51, 130, 0};
const engine::Color4B LIGHT_BLUE_CLEAR{100, 220, 255, 0};

// Passing true for one sprite and false for the other keeps them opposite: while one fades out the
// other fades in. A full cycle lasts twice the duration.
engine::Action* crossFade(bool outFirst, float duration) {
    engine::FiniteTimeAction* out = engine::FadeOut::create(duration);
    engine::FiniteTimeAction* in = engine::FadeIn::create(duration);
    return engine::RepeatForever::create(outFirst ? engine::Sequence::create(out, in)
                                                  : engine::Sequence::create(in, out));
}

}  // namespace

bool AuroraStageLayer::init() {
    if (!AbstractStageLayer::init()) return false;
    const engine::Size win = winSize();
    engine::Texture2D* texture = repeatingTexture(IMAGE);
    _textureHeight = static_cast<float>(texture->getPixelsHigh());
    // A picture shorter than the window is repeated to fill it: 1000 high in a window of 1200
    // gives 1200.
    _shownHeight = std::max(win.height, _textureHeight);
    // Above zero unless the window is at least two pictures high, and then leaving starts on the
    // first step of the ending phase. With a picture of 400 and a window of 1000 it is -200, so
    // 200 more units scroll first.
    _leavingCounter = 2 * _textureHeight - win.height;
    const float textureWidth = static_cast<float>(texture->getPixelsWide());

    _gradient = engine::Node::create();
    _gradient->setContentSize({win.width, _textureHeight});
    _gradient->setPositionY(-_textureHeight);
    const engine::Size half{win.width, _textureHeight * 0.5f};
    engine::LayerGradient* upper = engine::LayerGradient::create(DEEP_BLUE, BLUE, TOP_DOWN);
    upper->setContentSize(half);
    upper->setPositionY(half.height);
    _gradient->addChild(upper);
    engine::LayerGradient* lower = engine::LayerGradient::create(BLUE, LIGHT_BLUE, TOP_DOWN);
    lower->setContentSize(half);
    _gradient->addChild(lower);
    addChild(_gradient);

    _batch = engine::SpriteBatchNode::createWithTexture(texture, 2);
    const engine::Rect rect(0, -_textureHeight, textureWidth, _shownHeight);
    _first = engine::Sprite::createWithTexture(texture, rect);
    _second = engine::Sprite::createWithTexture(texture, rect);
    for (engine::Sprite* sprite : {_first, _second}) {
        sprite->setAnchorPoint({0.5f, 1});
        sprite->setPosition(win.width * 0.5f, 0);
        _batch->addChild(sprite);
    }
    _second->setFlipX(true);
    _second->setOpacity(0);
    addChild(_batch);
    // Held by reference because the actions wait for the first update() before they run.
    _firstFade = engine::RefPtr<engine::Action>(crossFade(true, FADE_DURATION));
    _secondFade = engine::RefPtr<engine::Action>(crossFade(false, FADE_DURATION));

    const float veil = CCPScaleUtil::yWithScale(VEIL_HEIGHT);
    engine::LayerGradient* top =
        engine::LayerGradient::create(DEEP_BLUE, DEEP_BLUE_CLEAR, TOP_DOWN);
    top->setContentSize({win.width, veil});
    top->setPositionY(-veil);
    addChild(top, 1);
    engine::LayerGradient* bottom =
        engine::LayerGradient::create(LIGHT_BLUE_CLEAR, LIGHT_BLUE, TOP_DOWN);
    bottom->setContentSize({win.width, veil});
    bottom->setPositionY(-_shownHeight);
    addChild(bottom, 1);
    return true;
}

float AuroraStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

int AuroraStageLayer::getCurrentStageType() {
    return StageType::Aurora;
}

void AuroraStageLayer::riseAll(float dy) {
    for (engine::Sprite* sprite : {_first, _second})
        sprite->setPositionY(sprite->getPositionY() + dy);
    // The batch node stays put: moving it as well would shift its sprites twice, and the
    // boundingBox() checks in update() leave out the batch's own position.
    for (size_t i = 0; i < getChildrenCount(); ++i) {
        engine::Node* child = getChildren().at(i);
        if (child != _batch) child->setPositionY(child->getPositionY() + dy);
    }
}

void AuroraStageLayer::moveTextureRects(float dy) {
    for (engine::Sprite* sprite : {_first, _second}) {
        engine::Rect rect = sprite->getTextureRect();
        rect.origin.y += dy;
        sprite->setTextureRect(rect);
    }
}

void AuroraStageLayer::setTextureRectsY(float y) {
    for (engine::Sprite* sprite : {_first, _second}) {
        engine::Rect rect = sprite->getTextureRect();
        rect.origin.y = y;
        sprite->setTextureRect(rect);
    }
}

void AuroraStageLayer::update(float dt) {
    const float v = getScrollVelocityY() * dt;
    const float step = std::fabs(v);
    const float winHeight = winSize().height;
    if (_firstStep) {
        _firstStep = false;
        _first->runAction(_firstFade.get());
        _second->runAction(_secondFade.get());
    }

    if (_leaving) {
        riseAll(v);
        if (_first->boundingBox().getMinY() >= winHeight) _removable = true;
        return;
    }

    if (!_arrived) {
        riseAll(v);
        const float overshoot = _first->boundingBox().getMaxY() - winHeight;
        if (overshoot >= 0) {
            // Pin the tops to the window's top, the gradient with them.
            riseAll(-overshoot);
            _arrived = true;
        }
        return;
    }

    moveTextureRects(step);
    _textureOffset += step;
    if (_textureOffset >= _textureHeight) {
        _textureOffset -= _textureHeight;
        // Set from the offset instead of by adding steps, so rounding errors do not pile up. With
        // a picture of 1000, an offset of 1003 becomes 3 and the rectangle starts at -997.
        setTextureRectsY(_textureOffset - _textureHeight);
        if (_endStarted && !_endingPhase) {
            _endingPhase = true;
            return;
        }
    }
    if (!_endingPhase) return;
    _leavingCounter += step;
    if (_leavingCounter > 0) {
        // Rise with a whole picture at the bottom edge, so no sliver of the next one shows.
        const float bottomRow = _first->getTextureRect().origin.y + _shownHeight;
        // With picture and rectangle both 1000 high and an origin of -996, the bottom row is 4,
        // which rounds to 0 and puts the origin back at -1000.
        setTextureRectsY(std::round(bottomRow / _textureHeight) * _textureHeight - _shownHeight);
        _leaving = true;
        // BackgroundLayer steps the previous stage before it asks isEnded(), so the next stage
        // starts moving in the same update.
        _ended = true;
    }
}
