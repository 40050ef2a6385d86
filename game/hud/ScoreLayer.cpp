/*
 * Keeps a running coin score and shows it in a digit label beside an icon. init() builds the icon
 * first, because the label is placed from the icon's scaled box; the icon joins the caller's batch
 * node, while the label is this layer's own child. Score changes go through updateLabel(), and the
 * icon's pulse is a separate call that add() does not make.
 */
#include "game/hud/ScoreLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"

namespace {
constexpr const char* DIGITS_IMAGE = "number.png";
constexpr float COIN_SCALE = 0.9f;
constexpr float COIN_X = 15.0f;          // from the left edge
constexpr float COIN_FROM_TOP = 185.0f;  // from the top edge to the icon's bottom
constexpr float LABEL_GAP = 22.5f;       // between the icon and the digits
constexpr float LABEL_RAISE = 5.0f;      // digits' bottom above the icon's bottom
constexpr float LABEL_SCALE = 0.6f;
constexpr int LABEL_Z = 1;
constexpr float PULSE_SCALE = 1.3f;
constexpr float PULSE_REST_SCALE = 1.0f;
constexpr float PULSE_HALF_TIME = 0.05f;  // s, each way
}  // namespace

ScoreLayer* ScoreLayer::create(engine::SpriteBatchNode* batchNode, const engine::Rect& rect) {
    return engine::createWith<ScoreLayer>(batchNode, rect);
}

bool ScoreLayer::init(engine::SpriteBatchNode* batchNode, const engine::Rect& rect) {
    if (!batchNode || !Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    _coin = engine::Sprite::createWithTexture(batchNode->getTexture(), rect);
    if (!_coin) return false;
    _coin->setScale(COIN_SCALE);
    _coin->setAnchorPoint(engine::Point(0, 0));
    _coin->setPosition(CCPScaleUtil::xWithScale(COIN_X),
                       win.height - CCPScaleUtil::yWithScale(COIN_FROM_TOP));
    batchNode->addChild(_coin);

    engine::TextureCache::shared().addImage(DIGITS_IMAGE);
    _label = ScoreLabel::create(DIGITS_IMAGE);
    if (!_label) return false;
    // The box is in the batch node's space but is used in this layer's, so the two must share an
    // origin.
    const engine::Rect icon = _coin->boundingBox();
    _label->setPosition(icon.origin.x + icon.size.width + CCPScaleUtil::xWithScale(LABEL_GAP),
                        icon.origin.y + CCPScaleUtil::yWithScale(LABEL_RAISE));
    _label->setScale(LABEL_SCALE);
    _label->setAnchorPoint(engine::Point(0, 0));
    addChild(_label, LABEL_Z);

    _score = CCScoreInt::create(0);
    updateLabel(0);

    _coinAction =
        engine::Sequence::create(engine::ScaleTo::create(PULSE_HALF_TIME, PULSE_SCALE),
                                 engine::ScaleTo::create(PULSE_HALF_TIME, PULSE_REST_SCALE));
    _coinAction->setTag(COIN_ACTION_TAG);
    return true;
}

// Writes both copies of the number: _score, which add() and currentScore() read, and the label's
// own. Updating the label directly would leave _score behind.
void ScoreLayer::updateLabel(int value) {
    _score->setValue(value);
    _label->updateWithFormat(value, ScoreLabel::DEFAULT_FORMAT);
}

void ScoreLayer::add(int delta) {
    // A score of 3 with a delta of -5 becomes 0.
    updateLabel(ScoreLabel::addClamped(_score->value(), delta));
}

void ScoreLayer::runCoinAction() {
    // The one kept action is reused, so it has to leave the icon before it is started again.
    _coin->stopAction(_coinAction);
    _coin->runAction(_coinAction);
}
