#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Menu;
class Scene;
}  // namespace engine
class ScoreLabel;

// The main menu: the title art, the best record and level, and the ways to a game, the
// rankings, the shop, the help page and the developer's other apps. Counts app starts and,
// at the third and the sixth, asks once each for the review and the other-apps prompts.
class TitleScene final : public engine::Layer {
  public:
    // Button tags.
    static constexpr int TAG_START = 0;
    static constexpr int TAG_RANKINGS = 1;
    static constexpr int TAG_APPS = 2;
    static constexpr int TAG_SHOP = 3;
    static constexpr int TAG_HELP = 4;
    // The counted starts at which the prompts come.
    static constexpr int BOOT_COUNT_REVIEW = 3;
    static constexpr int BOOT_COUNT_APPS = 6;

    // A new title scene; with countBoot the start is counted first ("bootCount" + 1, flushed).
    static engine::Scene* scene(bool countBoot);
    static engine::Scene* scene() { return scene(false); }
    static TitleScene* create() { return engine::createWith<TitleScene>(); }
    bool init() override;

    void onEnterTransitionDidFinish() override;
    // Every button, by its tag.
    void menu(engine::Ref* sender);
    void keyBackClicked() override;

    engine::Menu* getMainMenu() const { return _mainMenu; }
    ScoreLabel* getBestLabel() const { return _bestLabel; }
    ScoreLabel* getLevelLabel() const { return _levelLabel; }

  private:
    void addRecordPanel();
    // Leaves for next once (a second press during the fade does nothing).
    void leave(engine::Scene* next);

    engine::Menu* _mainMenu = nullptr;
    ScoreLabel* _bestLabel = nullptr;
    ScoreLabel* _levelLabel = nullptr;
    bool _leaving = false;
};
