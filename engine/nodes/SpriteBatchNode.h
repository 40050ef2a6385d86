#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"

namespace engine {

// A parent for many sprites of one texture, drawn together in one device call. The renderer
// merges consecutive draws of one texture and blend mode, so the batch holds as long as its
// children (and their children) share them; a child with another blend mode only splits the
// run where it is drawn.
class SpriteBatchNode : public Node {
  public:
    // Children room reserved when no capacity is given.
    static constexpr size_t DEFAULT_CAPACITY = 29;

    // A batch on a file's image (through the texture cache); capacity is the expected number of
    // children (more may be added).
    static SpriteBatchNode* create(const std::string& fileName, size_t capacity = DEFAULT_CAPACITY);
    // A batch on texture; null when texture is null.
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              size_t capacity = DEFAULT_CAPACITY);

    // For subclasses' own init().
    bool initWithTexture(Texture2D* texture, size_t capacity);
    bool initWithFile(const std::string& fileName, size_t capacity);

    // The texture every child is cut from.
    Texture2D* getTexture() const { return _texture; }
    // Changes the texture (the children keep theirs).
    void setTexture(Texture2D* texture) { _texture = texture; }
    // The expected number of children given at creation.
    size_t getCapacity() const { return _capacity; }

    // Sprites of another texture are accepted but logged: they break the single draw call.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    // Plain sprite children without children of their own are drawn in one tight loop; any
    // other child is visited as usual, in the same order.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

    // Use the create*() calls; public for subclasses' create().
    SpriteBatchNode() = default;

  private:
    void checkChild(Node* child) const;

    RefPtr<Texture2D> _texture;
    size_t _capacity = DEFAULT_CAPACITY;
};

}  // namespace engine
