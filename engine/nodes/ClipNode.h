#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace engine {

// Draws its children only inside a rectangle of its own space. Its transform must keep the
// rectangle upright (moves and scales, no turns). A clip inside another keeps what both allow.
class ClipNode : public Node {
  public:
    static ClipNode* create(const Rect& rect);
    bool init(const Rect& rect);

    void setClipRect(const Rect& rect) { _clipRect = rect; }
    const Rect& getClipRect() const { return _clipRect; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  private:
    Rect _clipRect;
};

}  // namespace engine
