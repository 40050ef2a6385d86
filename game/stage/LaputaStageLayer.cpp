/*
 * Stacks rock pieces below the window and keeps the column endless by moving each piece that
 * leaves the top to below the lowest one. Once _endStarted is set, leaving pieces are hidden and
 * counted down instead. update turns the piece positions and that count into the _arrived, _ended
 * and _removable flags.
 */
#include "game/stage/LaputaStageLayer.h"

#include <algorithm>

#include "game/app/AppInfo.h"
#include "game/app/CCPScaleUtil.h"
#include "game/stage/StageType.h"

namespace {

struct PieceRect {
    float x, y, width, height;
};

// Rectangles of "laputa.png" (design units), top piece first; the last repeats the second.
constexpr PieceRect PIECE_RECTS[LaputaStageLayer::PIECE_COUNT] = {{0, 0, 398, 528},
                                                                  {0, 530, 268, 214},
                                                                  {400, 0, 460, 538},
                                                                  {400, 540, 364, 292},
                                                                  {0, 530, 268, 214}};
// Darkened so the island reads as distant.
const engine::Color3B PIECE_TINT{166, 166, 166};
// The design height the first piece's top is measured from (scaled).
constexpr float DESIGN_HEIGHT = AppInfo::DESIGN_HEIGHT;
// Which child of the batch must have cleared the window's bottom before the stage ends.
constexpr size_t END_WATCH_CHILD = 2;

}  // namespace

bool LaputaStageLayer::init() {
    if (!AbstractStageLayer::init()) return false;
    const engine::Size win = winSize();
    _batch = engine::SpriteBatchNode::create(IMAGE, PIECE_COUNT);
    float top = std::min(0.0f, win.height - CCPScaleUtil::yWithScale(DESIGN_HEIGHT));
    for (int i = 0; i < PIECE_COUNT; ++i) {
        const PieceRect& r = PIECE_RECTS[i];
        engine::Sprite* piece = engine::Sprite::createWithTexture(
            _batch->getTexture(), CCPScaleUtil::ccrWithScale(r.x, r.y, r.width, r.height));
        piece->setColor(PIECE_TINT);
        // Even pieces hang at the left edge, odd ones at the right. With an anchor y of 1, a
        // piece's position is its top edge, so the next top is this one's bottom.
        const bool left = i % 2 == 0;
        piece->setAnchorPoint({left ? 0.0f : 1.0f, 1});
        piece->setPosition(left ? 0 : win.width, top);
        top -= piece->getContentSize().height;
        _batch->addChild(piece);
        _pieces[i] = piece;
    }
    addChild(_batch);
    _finished.reserve(_batch->getChildrenCount());
    return true;
}

float LaputaStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

int LaputaStageLayer::getCurrentStageType() {
    return StageType::Laputa;
}

void LaputaStageLayer::scrollY(float dy) {
    scrollChildren(_batch, 0, dy);
}

bool LaputaStageLayer::isScrollFinished(engine::Node* node) {
    // Hidden pieces have been counted already.
    return node->getParent() == _batch && node->isVisible() &&
           node->boundingBox().getMinY() > winSize().height;
}

void LaputaStageLayer::scrollFinished(engine::Node* node) {
    // A hidden piece fails isScrollFinished, so it is counted down only once and _piecesLeft stops
    // at 0.
    if (_endStarted) {
        node->setVisible(false);
        --_piecesLeft;
        return;
    }
    // Starting from 0 keeps the recycled piece out of sight: if the lowest visible bottom is at
    // 150, its top goes to 0; if at -300, to -300.
    float lowest = 0;
    for (engine::Sprite* piece : _pieces) {
        if (piece != node && piece->isVisible())
            lowest = std::min(lowest, piece->boundingBox().getMinY());
    }
    node->setPositionY(lowest);
}

void LaputaStageLayer::update(float dt) {
    ScrollGameLayer::update(dt);
    const float winHeight = winSize().height;
    if (!_arrived && _pieces[0]->boundingBox().getMaxY() > winHeight * 0.5f) _arrived = true;
    // Two of the five pieces must be gone, and the third added must be wholly above the window's
    // bottom. Hidden pieces stay children of the batch, so index 2 keeps meaning the same piece.
    if (_endStarted && !_ended && _piecesLeft <= PIECES_LEFT_AT_END &&
        _batch->getChildren().at(END_WATCH_CHILD)->boundingBox().getMinY() > 0)
        _ended = true;
    if (_piecesLeft == 0) _removable = true;
}
