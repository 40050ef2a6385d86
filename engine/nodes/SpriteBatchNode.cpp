#include "engine/nodes/SpriteBatchNode.h"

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
