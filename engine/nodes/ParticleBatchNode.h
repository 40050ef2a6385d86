#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"

namespace engine {

class ParticleSystem;

// A parent for several particle systems of one texture, drawn together in one device call with
// its texture and blend mode. Only particle systems may be its children; their own children are
// not drawn.
class ParticleBatchNode : public Node {
  public:
    // Particles room reserved when no capacity is given.
    static constexpr size_t DEFAULT_CAPACITY = 500;

    // A batch on texture (may be null: it then takes its first child's texture); capacity is
    // the expected number of particles (more may live).
    static ParticleBatchNode* createWithTexture(Texture2D* texture,
                                                size_t capacity = DEFAULT_CAPACITY);
    // A batch on a file's image (through the texture cache).
    static ParticleBatchNode* create(const std::string& fileName,
                                     size_t capacity = DEFAULT_CAPACITY);

    // For subclasses' own init().
    bool initWithTexture(Texture2D* texture, size_t capacity);

    // The texture every child is drawn with.
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture) { _texture = texture; }
    // How the whole batch blends (taken from the first child added).
    void setBlendFunc(BlendMode blend) { _blend = blend; }
    BlendMode getBlendFunc() const { return _blend; }
    size_t getCapacity() const { return _capacity; }

    // Accepts particle systems only (others are refused, logged). A system of another texture
    // or blend mode is drawn with the batch's, logged once per child.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    // Draws every visible child's particles in one batch.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

    ParticleBatchNode() = default;

  private:
    std::vector<Vertex> _vertices;   // draw scratch
    std::vector<uint16_t> _indices;  // draw scratch: the fixed quad pattern
    RefPtr<Texture2D> _texture;
    BlendMode _blend = BlendMode::Alpha;
    size_t _capacity = DEFAULT_CAPACITY;
};

}  // namespace engine
