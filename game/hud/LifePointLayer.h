#pragma once

#include "engine/base/Vector.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

// The row of life hearts at the top right. The hearts are drawn by the shared batch node
// passed at creation (not by this node); they go out from the left as life is lost.
class LifePointLayer : public engine::SpriteBatchNode {
  public:
    // count hearts cut from batchNode's texture at rect, the first centred at origin, each the
    // next spacing points to the right of the last; life and max both start at count. Null
    // without a batch node.
    static LifePointLayer* create(engine::SpriteBatchNode* batchNode, const engine::Rect& rect,
                                  int count, const engine::Point& origin, float spacing);
    bool init(engine::SpriteBatchNode* batchNode, const engine::Rect& rect, int count,
              const engine::Point& origin, float spacing);

    // Sets life (raised to 0 when negative); a life above max raises max.
    void setLife(int life);
    // One more life, up to max.
    void addLife();
    // One life less, down to 0.
    void decreaseLife();
    int currentLife() const { return _life; }
    int maxLife() const { return _max; }
    // Shows the rightmost hearts, one per life point, hides the rest.
    void updateVisiblity();

    // The hearts, leftmost first.
    const engine::Vector<engine::Sprite*>& getHearts() const { return _hearts; }

  private:
    engine::Vector<engine::Sprite*> _hearts;
    int _life = 0;
    int _max = 0;
    float _spacing = 0;
};
