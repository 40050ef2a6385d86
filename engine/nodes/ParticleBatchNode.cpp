/*
 * Gathers the quads of several particle systems into one vertex list and hands it to drawQuadBatch
 * with a single texture and blend mode. addChild checks the type and lets the first system settle
 * the blend, and the texture if there is none yet. visit replaces the ordinary walk over children
 * and calls appendQuads on each visible system, relying on that type check for its casts.
 */
#include "engine/nodes/ParticleBatchNode.h"

#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/Renderer.h"

namespace engine {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    return createVia<ParticleBatchNode>(
        [&](ParticleBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& fileName, size_t capacity) {
    return createWithTexture(TextureCache::shared().addImage(fileName), capacity);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    _texture = texture;
    _capacity = capacity;
    // Four vertices make a quad. The capacity is only a reservation; visit asks for more when the
    // children need it.
    _vertices.reserve(capacity * 4);
    fillQuadPattern(_indices, capacity);
    return true;
}

void ParticleBatchNode::addChild(Node* child) {
    // The shorter overloads forward to the full one, so its type check covers them too; a null
    // child gets default values here and is dropped there.
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : NODE_TAG_INVALID);
}

void ParticleBatchNode::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : NODE_TAG_INVALID);
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        if (child) ENGINE_LOG_ERROR("ParticleBatchNode: only particle systems can be children");
        return;
    }
    if (_children.empty()) {
        // This replaces a blend set earlier with setBlendFunc, so a custom blend must be set after
        // the first child is added.
        _blend = system->getBlendFunc();
        if (!_texture) _texture = system->getTexture();
    }
    if (system->getTexture() != _texture.get() || system->getBlendFunc() != _blend) {
        ENGINE_LOG_WARN(
            "ParticleBatchNode: a system of another texture or blend is drawn with "
            "the batch's");
    }
    Node::addChild(child, zOrder, tag);
}

void ParticleBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    const AffineTransform world = nodeToParentTransform().then(parentTransform);
    const bool gridActive = _grid && _grid->isActive();
    if (gridActive) _grid->beforeDraw(renderer, this);
    // Sorting comes before gathering because the quads are blended in the order they enter the
    // list.
    sortAllChildren();
    _vertices.clear();
    // Room for every particle the systems may have, reserved up front: appending each
    // system's room in turn would grow the list again and again.
    size_t mostQuads = 0;
    for (Node* child : _children)
        mostQuads += static_cast<size_t>(
            std::max(static_cast<const ParticleSystem*>(child)->getTotalParticles(), 0));
    _vertices.reserve(mostQuads * 4);
    for (Node* child : _children) {
        if (!child->isVisible()) continue;
        // addChild lets only particle systems in.
        const auto* system = static_cast<const ParticleSystem*>(child);
        // The child's transform applies first and the batch's after it, which brings the corners
        // of all systems into one space.
        system->appendQuads(_vertices, child->nodeToParentTransform().then(world));
    }
    drawQuadBatch(renderer, _texture ? _texture->getName() : 0, _vertices, _indices, _blend,
                  mostQuads);
    if (gridActive) _grid->afterDraw(renderer, this);
}

}  // namespace engine
