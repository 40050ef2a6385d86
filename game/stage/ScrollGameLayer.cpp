/*
 * Moves a layer's children by velocity times dt and lets the subclass's hooks deal with those that
 * have gone far enough. Each pass moves the children first, collecting finished ones in _finished,
 * and only then hands them over. update() makes an x pass and then a y pass; a zero velocity skips
 * neither, so the hooks are consulted in both.
 */
#include "game/stage/ScrollGameLayer.h"

float ScrollGameLayer::getScrollVelocityX() {
    return 0;
}

float ScrollGameLayer::getScrollVelocityY() {
    return 0;
}

bool ScrollGameLayer::isScrollFinished(engine::Node* node) {
    (void)node;
    return false;
}

void ScrollGameLayer::scrollFinished(engine::Node* node) {
    (void)node;
}

void ScrollGameLayer::childScrolled(engine::Node* node) {
    (void)node;
}

void ScrollGameLayer::scrollX(float dx) {
    scrollChildren(this, dx, 0);
}

void ScrollGameLayer::scrollY(float dy) {
    scrollChildren(this, 0, dy);
}

void ScrollGameLayer::update(float dt) {
    const float vx = getScrollVelocityX();
    const float vy = getScrollVelocityY();
    scrollX(vx * dt);
    scrollY(vy * dt);
}

void ScrollGameLayer::scrollChildren(engine::Node* parent, float dx, float dy) {
    // By index: isScrollFinished() must not be able to invalidate the walk.
    for (size_t i = 0; i < parent->getChildrenCount(); ++i) {
        engine::Node* child = parent->getChildren().at(i);
        const engine::Point& p = child->getPosition();
        child->setPosition(p.x + dx, p.y + dy);
        childScrolled(child);
        if (isScrollFinished(child)) _finished.pushBack(child);
    }
    if (_finished.empty()) return;
    // The list keeps each child alive while scrollFinished() removes or re-adds it.
    for (size_t i = 0; i < _finished.size(); ++i)
        scrollFinished(_finished.at(i));
    // Both passes share this list, so a child left in it would be handed over again.
    _finished.clear();
}
