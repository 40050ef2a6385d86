#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/app/PlayerStatus.h"
#include "game/hud/ScoreLabel.h"

// The coin counter at the top left of the play field: a coin icon drawn by the shared batch
// node and a digit label, with a short pulse of the icon for every coin counted.
class ScoreLayer : public engine::Layer {
  public:
    // Tag of the coin pulse on the icon.
    static constexpr int COIN_ACTION_TAG = 1;

    // The icon is cut from the batch node's texture at rect and added to the batch node; null
    // without a batch node.
    static ScoreLayer* create(engine::SpriteBatchNode* batchNode, const engine::Rect& rect);
    bool init(engine::SpriteBatchNode* batchNode, const engine::Rect& rect);

    // Stores value as the score and shows it zero padded.
    void updateLabel(int value);
    // Adds delta to the score, never going below 0.
    void add(int delta);
    int currentScore() const { return _score->value(); }
    // Restarts the icon's pulse from the beginning (rapid coins restart it, never stack).
    void runCoinAction();

    engine::Sprite* getCoinSprite() const { return _coin; }
    ScoreLabel* getLabel() const { return _label; }

  private:
    engine::RefPtr<engine::Sprite> _coin;
    ScoreLabel* _label = nullptr;  // a child
    engine::RefPtr<CCScoreInt> _score;
    engine::RefPtr<engine::Action> _coinAction;
};
