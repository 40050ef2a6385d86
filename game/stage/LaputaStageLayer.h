#pragma once

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/stage/AbstractStageLayer.h"

// The floating island: pieces of rock hung one below the other, alternately at the left and
// right edge, recycled below the lowest piece as they leave the top. Asked to end, pieces that
// leave stay gone.
class LaputaStageLayer final : public AbstractStageLayer {
  public:
    static constexpr const char* IMAGE = "laputa.png";
    static constexpr int PIECE_COUNT = 5;
    // Rising speed (units per second, scaled).
    static constexpr float SCROLL_VELOCITY_Y = 100.0f;
    // Pieces still on their way when the next stage may start rising.
    static constexpr int PIECES_LEFT_AT_END = 3;

    static LaputaStageLayer* create() { return engine::createWith<LaputaStageLayer>(); }
    bool init() override;

    float getScrollVelocityY() override;
    int getCurrentStageType() override;
    bool isScrollFinished(engine::Node* node) override;
    void scrollFinished(engine::Node* node) override;
    // Moves the pieces, not their batch node.
    void scrollY(float dy) override;
    void update(float dt) override;

    engine::Sprite* getPiece(int index) const { return _pieces[index]; }
    int getPiecesLeft() const { return _piecesLeft; }

  private:
    engine::SpriteBatchNode* _batch = nullptr;
    engine::Sprite* _pieces[PIECE_COUNT] = {};
    int _piecesLeft = PIECE_COUNT;
};
