#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "game/app/PlayerStatus.h"

namespace engine {
class Menu;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class ScoreLabel;

// The end of a run: saves and reports the best score and level, then counts the score up
// while one physical coin per frame falls into a growing pile, to looping coin music, and
// shows a record badge when the count is done. Leads to a new game or the title. The run's
// coins were added to the total before this screen was made; it never touches the total.
class ResultScene final : public engine::Layer {
  public:
    // Button tags.
    static constexpr int TAG_RETRY = 0;
    static constexpr int TAG_TITLE = 1;
    // Tag of the suffix picture right of the count.
    static constexpr int TAG_SUFFIX = 888;
    // A new floor every this many coins, this much higher (design units).
    static constexpr int COINS_PER_FLOOR = 120;
    static constexpr float FLOOR_STEP = 56;
    static constexpr float FIRST_FLOOR = 100;
    // Coins lying this far above a new floor stop with the ones below it (design units).
    static constexpr float FLOOR_MARGIN = 10;

    static engine::Scene* scene(int score);
    static ResultScene* create(int score);
    bool init(int score);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // The counting step.
    void update(float dt) override;
    // Drops one coin from the top.
    void addCoin();
    // The badge: new record or record.
    void displayNewRecOrNoRec();
    // Both buttons: retry (new game) or title.
    void selResultScenePauseButton(engine::Ref* sender);
    void keyBackClicked() override;

    int target() const { return _target->value(); }
    int shown() const { return _shown->value(); }
    bool isNewRecord() const { return _newRecord; }
    bool isDone() const { return _done; }
    engine::SpriteBatchNode* getCoinLayer() const { return _coinLayer; }
    ScoreLabel* getCountLabel() const { return _countLabel; }
    engine::Menu* getMenu() const { return _menu; }
    // The badge once shown, else null.
    engine::Sprite* getBadge() const { return _badge; }
    // The file the badge shows.
    const char* badgeFile() const;

  private:
    // The step the count takes from value v.
    static int countStep(int v);
    void addFloorAndStopPile(int coins);
    // Leaves for a new game (retry) or the title; once only.
    void leave(bool retry);

    engine::RefPtr<CCScoreInt> _target;
    engine::RefPtr<CCScoreInt> _shown;
    engine::SpriteBatchNode* _coinLayer = nullptr;
    ScoreLabel* _countLabel = nullptr;
    engine::Sprite* _people = nullptr;
    engine::Sprite* _badge = nullptr;
    engine::Menu* _menu = nullptr;
    bool _newRecord = false;
    bool _done = false;
    bool _leaving = false;
};
