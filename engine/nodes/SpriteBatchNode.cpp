#include "engine/nodes/SpriteBatchNode.h"

#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, size_t capacity) {
    return createWithTexture(TextureCache::shared().addImage(fileName), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    return createVia<SpriteBatchNode>(
        [&](SpriteBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture || !Node::init()) return false;
    _texture = texture;
    _capacity = capacity;
    _children.reserve(capacity);
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileName, size_t capacity) {
    return initWithTexture(TextureCache::shared().addImage(fileName), capacity);
}

void SpriteBatchNode::checkChild(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && sprite->getTexture() && sprite->getTexture() != _texture.get()) {
        ENGINE_LOG_WARN("SpriteBatchNode: a child of another texture (%s) splits the batch of %s",
                        sprite->getTexture()->getPath().c_str(),
                        _texture ? _texture->getPath().c_str() : "");
    }
}

void SpriteBatchNode::addChild(Node* child) {
    checkChild(child);
    Node::addChild(child);
}

void SpriteBatchNode::addChild(Node* child, int zOrder) {
    checkChild(child);
    Node::addChild(child, zOrder);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    checkChild(child);
    Node::addChild(child, zOrder, tag);
}

}  // namespace engine

namespace engine {

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    if (_grid && _grid->isActive()) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform world = nodeToParentTransform().then(parentTransform);
    // Batches are mostly only moved: then a child's transform needs just the offset.
    const bool moved = world.a == 1 && world.b == 0 && world.c == 0 && world.d == 1;
    sortAllChildren();
    // draw() moves textures to the renderer's device; until then only it may draw.
    const bool deviceReady = Texture2D::device() == renderer.device();
    // The batch draws nothing of its own, so its children go in their sorted order.
    Sprite::BatchTexture known;
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i) {
        Node* child = _children.at(i);
        // Only a plain Sprite may skip its own visit and draw. Comparing the type records' own
        // addresses is the cheap form of that test: two records of one type only cost speed.
        if (&typeid(*child) != &typeid(Sprite) || !child->getChildren().empty() ||
            child->getGrid()) {
            child->visit(renderer, world);
            known = {};  // whatever it did, the next sprite's texture is looked at afresh
            continue;
        }
        if (!child->isVisible()) continue;
        auto* sprite = static_cast<Sprite*>(child);
        if (deviceReady && sprite->drawInBatch(renderer, world, moved, known)) continue;
        AffineTransform transform = sprite->nodeToParentTransform();
        if (moved) {
            transform.tx += world.tx;
            transform.ty += world.ty;
        } else {
            transform = transform.then(world);
        }
        sprite->Sprite::draw(renderer, transform);
    }
}

}  // namespace engine
