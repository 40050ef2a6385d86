/*
 * Lays out a fixed row of heart sprites in a shared batch node and shows as many as there are
 * lives. The sprites are made once at creation; later changes of life only clamp the number and
 * switch visibility. This node takes the batch's texture but has no hearts as children, so hiding
 * or moving it does not affect them.
 */
#include "game/hud/LifePointLayer.h"

LifePointLayer* LifePointLayer::create(engine::SpriteBatchNode* batchNode, const engine::Rect& rect,
                                       int count, const engine::Point& origin, float spacing) {
    return engine::createWith<LifePointLayer>(batchNode, rect, count, origin, spacing);
}

bool LifePointLayer::init(engine::SpriteBatchNode* batchNode, const engine::Rect& rect, int count,
                          const engine::Point& origin, float spacing) {
    if (!batchNode) return false;
    if (count < 0) count = 0;
    if (!initWithTexture(batchNode->getTexture(), static_cast<size_t>(count))) return false;
    _life = _max = count;
    _spacing = spacing;
    setContentSize(engine::Size(0, rect.size.height));
    for (int i = 0; i < count; ++i) {
        // With hearts 40 wide and a spacing of 5, the third one sits at 2 * 40 + 2 * 5 = 90 from
        // the origin.
        const float x = static_cast<float>(i) * rect.size.width + static_cast<float>(i) * _spacing;
        engine::Sprite* heart = engine::Sprite::createWithTexture(batchNode->getTexture(), rect);
        if (!heart) return false;
        heart->setPosition(origin.x + x, origin.y);
        batchNode->addChild(heart);
        _hearts.pushBack(heart);
        // The width grows to the end of the latest heart, so three such hearts give 130 and an
        // empty row keeps 0.
        setContentSize(engine::Size(x + rect.size.width, rect.size.height));
    }
    return true;
}

void LifePointLayer::setLife(int life) {
    _life = life < 0 ? 0 : life;
    if (_life > _max) _max = _life;
    updateVisiblity();
}

void LifePointLayer::addLife() {
    if (_life < _max) ++_life;
    updateVisiblity();
}

void LifePointLayer::decreaseLife() {
    if (_life > 0) --_life;
    updateVisiblity();
}

void LifePointLayer::updateVisiblity() {
    // Counted from the row's own right end, not from max: once max has grown past the number
    // of hearts, counting from max would hide hearts the player still has.
    const int count = static_cast<int>(_hearts.size());
    // With 5 hearts and 2 lives, index 3 gives 1 < 2 and shows, index 2 gives 2 < 2 and hides. A
    // life above the number of hearts shows the whole row.
    for (int i = 0; i < count; ++i)
        _hearts.at(static_cast<size_t>(i))->setVisible(count - 1 - i < _life);
}
