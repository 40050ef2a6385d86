#pragma once

#include "engine/core/Layer.h"

namespace engine {
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace engine
class PlayerStatus;
class ScoreLabel;

// The upgrade shop: the coins owned and one row per upgrade (life, speed, beam) with its
// caption, three level lamps and a buy button with the next level's price. Holds no state:
// after every purchase it rebuilds itself from the player status and the coin total.
class ShopScene final : public engine::Layer {
  public:
    // Row types (the order of the rows, and popup()'s argument).
    static constexpr int TYPE_LIFE = 0;
    static constexpr int TYPE_SPEED = 1;
    static constexpr int TYPE_BEAM = 2;
    static constexpr int ROW_COUNT = 3;
    // Button tags: back, then the buy buttons of the three rows.
    static constexpr int TAG_BACK = 1;
    static constexpr int TAG_BUY_LIFE = 3;
    static constexpr int TAG_BUY_SPEED = 4;
    static constexpr int TAG_BUY_BEAM = 5;
    // Tags of a row's parts (children of the row; lamps are TAG_LAMP + i).
    static constexpr int TAG_LAMP = 10;
    static constexpr int TAG_CAPTION = 20;
    static constexpr int TAG_BUY_MENU = 21;
    // Tags of a buy button's price label or maximum bar.
    static constexpr int TAG_PRICE = 30;
    static constexpr int TAG_BAR = 31;

    static engine::Scene* scene();
    static ShopScene* create() { return engine::createWith<ShopScene>(); }
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void keyBackClicked() override;
    // The back button: to the title.
    void backMenu(engine::Ref* sender);
    // The buy buttons, by tag.
    void buyMenu(engine::Ref* sender);
    // Buys the next level of the row's upgrade, or says why not.
    void popup(int type);

    // Fill a row with its lamps and caption, and a buy button with its price or bar.
    void addNodesSprite(engine::Sprite* row, PlayerStatus* status, int type);
    void addNodesCCMenuItemSprite(engine::MenuItemSprite* button, PlayerStatus* status, int type);

    ScoreLabel* getCoinsLabel() const { return _coinsLabel; }
    // The row of a type (null if out of range).
    engine::Sprite* getRow(int type) const;
    // The file a row's caption shows at level.
    static std::string captionFile(int type, int level);

  private:
    void leave();

    ScoreLabel* _coinsLabel = nullptr;
    engine::Sprite* _rows[ROW_COUNT] = {};
    bool _leaving = false;
};
