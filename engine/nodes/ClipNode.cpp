/*
 * Limits what the node's visit draws to a rectangle by setting the renderer's clip before it and
 * putting the earlier clip back afterwards.
 */
#include "engine/nodes/ClipNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

ClipNode* ClipNode::create(const Rect& rect) {
    return createWith<ClipNode>(rect);
}

bool ClipNode::init(const Rect& rect) {
    if (!Node::init()) return false;
    _clipRect = rect;
    return true;
}

void ClipNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    const AffineTransform world = nodeToParentTransform().then(parentTransform);
    const Point a = world.apply(_clipRect.origin);
    // Two opposite corners are enough for an upright rectangle; a negative scale swaps them, which
    // the min and max below undo.
    const Point b = world.apply({_clipRect.getMaxX(), _clipRect.getMaxY()});
    const float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    Rect clip(minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY);
    const Rect* outer = renderer.clip();
    // Held by value, so the outer clip can be restored after nested nodes have set their own.
    const Rect saved = outer ? *outer : Rect();
    if (outer) clip = clip.intersectionWithRect(saved);
    renderer.setClip(&clip);
    Node::visit(renderer, parentTransform);
    renderer.setClip(outer ? &saved : nullptr);
}

}  // namespace engine
