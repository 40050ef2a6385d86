/*
 * Saves a finished run's score and round, lays out the result pictures and, once the entering
 * transition is over, counts from 0 up to the score. Each counted frame steps the shared B2Manager
 * world, moves the number by one ladder step and adds one DropCoin, which makes its own body on
 * entering. Every 120 coins a higher static floor goes in and the coins beneath it are frozen. At
 * the target the music stops and the badge grows in. Both buttons and the back key end in leave(),
 * and onExit() empties the world.
 */
#include "game/screens/ResultScene.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/app/CCPScaleUtil.h"
#include "game/audio/Sound.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/ScoreLabel.h"
#include "game/play/GameScene.h"
#include "game/screens/B2Manager.h"
#include "game/screens/DropCoin.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TitleScene.h"
#include "game/util/Random.h"

namespace {

// Layout, design units.
constexpr float TITLE_ABOVE_CENTRE = 300;
constexpr float LABEL_BELOW_TITLE = 100;
constexpr float COIN_ICON_LEFT = 210;
constexpr float SUFFIX_RIGHT = 200;
constexpr float PEOPLE_X = 250;
constexpr float PEOPLE_BELOW_LABEL = 150;
constexpr float MENU_BELOW_PEOPLE = 80;
constexpr float BUTTON_GAP = 22;
// Coins fall at least this far from either side (design units).
constexpr float DROP_MARGIN = 60;
// The badge sits over the people's upper right and grows in over this long (s).
constexpr double BADGE_X = 0.75;
constexpr double BADGE_Y = 0.8;
constexpr float BADGE_GROW_TIME = 1.0f;
// The physics never takes more than this of a long frame (s).
constexpr float MAX_PHYSICS_DT = 0.017f;
// The coin layer holds at most this many coins up front; it grows past that if it must.
constexpr int MAX_RESERVED_COINS = 2048;

constexpr const char* NUMBER_IMAGE = "number.png";
// At least five digits, padded with zeros: 42 shows as 00042, while 123456 shows whole.
constexpr const char* COUNT_FORMAT = "%05d";
constexpr const char* BADGE_RECORD = "clear_record.png";
constexpr const char* BADGE_NEW_RECORD = "clear_record_new.png";

// Ladder of count steps: from each value on, the count moves this much per frame.
struct StepFrom {
    int from;
    int step;
};
// Must stay in falling order of from, because countStep() takes the first entry that fits. The
// entry from 0 catches every count below 50.
constexpr StepFrom COUNT_STEPS[] = {{3000, 121}, {2000, 61}, {400, 9}, {200, 6}, {50, 2}, {0, 1}};

}  // namespace

engine::Scene* ResultScene::scene(int score) {
    engine::Scene* s = engine::Scene::create();
    if (ResultScene* layer = ResultScene::create(score)) s->addChild(layer);
    return s;
}

ResultScene* ResultScene::create(int score) {
    return engine::createWith<ResultScene>(score);
}

// Finds the first rung at or below v: 250 skips 3000, 2000 and 400, stops at 200 and gives 6. The
// final return serves negative values alone, which the count never reaches as it starts at 0 and
// climbs.
int ResultScene::countStep(int v) {
    for (const StepFrom& s : COUNT_STEPS) {
        if (v >= s.from) return s.step;
    }
    return 1;
}

bool ResultScene::init(int score) {
    if (!engine::Layer::init()) return false;
    // A negative score becomes 0, the value the count starts from, so the first update() finishes
    // at once without a coin.
    score = std::max(0, score);
    _target = CCScoreInt::create(score);
    _shown = CCScoreInt::create(0);

    // 1. Records: the badge is decided against the best saved before this screen (a negative
    // best in a damaged file counts as none, so an empty run is no record).
    _newRecord = std::max(0, Records::best()) < score;
    // The strict comparison above makes a tie no new record: a best of 500 and a score of 500 give
    // false.
    Records::saveBest(score);
    Records::saveLevel(PlayerStatus::getInstance()->currentRound());

    // 2. The pile and its ground.
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The score is an upper bound for the coins, since every counted frame moves the number by at
    // least 1 and drops one coin at most. A score of 0 reserves 1 place, 5000 reserves 2048.
    _coinLayer = engine::SpriteBatchNode::create(
        DropCoin::IMAGE, static_cast<size_t>(std::clamp(score, 1, MAX_RESERVED_COINS)));
    // In front of the backdrop at -3 and behind the suffix at 0, so the pile never covers it.
    addChild(_coinLayer, -2);
    B2Manager::sharedManager()->createGround();

    // 3. Pictures.
    auto* back = engine::Sprite::create("clear_backimage.png");
    back->setAnchorPoint({0.5f, 0});
    back->setPosition(win.width / 2, 0);
    addChild(back, -3);
    auto* title = engine::Sprite::create("result_title.png");
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(win.width / 2,
                       win.height / 2 + CCPScaleUtil::yWithScale(TITLE_ABOVE_CENTRE));
    addChild(title);
    _countLabel = ScoreLabel::create(NUMBER_IMAGE);
    if (!_countLabel) return false;
    _countLabel->setAnchorPoint({0.5f, 0});
    _countLabel->setPosition(win.width / 2, title->boundingBox().getMinY() -
                                                CCPScaleUtil::yWithScale(LABEL_BELOW_TITLE));
    _countLabel->updateWithFormat(0, COUNT_FORMAT);
    addChild(_countLabel);
    auto* coinIcon = engine::Sprite::create("result_coin.png");
    coinIcon->setAnchorPoint(_countLabel->getAnchorPoint());
    coinIcon->setPosition(_countLabel->getPosition() -
                          engine::Point(CCPScaleUtil::xWithScale(COIN_ICON_LEFT), 0));
    addChild(coinIcon);
    auto* suffix = engine::Sprite::create("result_suffix.png");
    suffix->setAnchorPoint(_countLabel->getAnchorPoint());
    suffix->setPosition(_countLabel->getPosition() +
                        engine::Point(CCPScaleUtil::xWithScale(SUFFIX_RIGHT), 0));
    addChild(suffix, 0, TAG_SUFFIX);
    _people = engine::Sprite::create("clear_people.png");
    _people->setAnchorPoint({0.5f, 1});
    _people->setPosition(
        CCPScaleUtil::xWithScale(PEOPLE_X),
        _countLabel->boundingBox().getMinY() - CCPScaleUtil::yWithScale(PEOPLE_BELOW_LABEL));
    addChild(_people);

    // 4. Buttons.
    auto pressed = [this](engine::Ref* sender) { selResultScenePauseButton(sender); };
    // Both buttons share one callback; their tags tell selResultScenePauseButton() which was
    // pressed.
    _menu = engine::Menu::create(ScreenKit::makeButton("btn_result_retry.png", TAG_RETRY, pressed),
                                 ScreenKit::makeButton("btn_result_title.png", TAG_TITLE, pressed));
    _menu->alignItemsHorizontallyWithPadding(BUTTON_GAP);
    _menu->setPosition(win.width / 2, _people->boundingBox().getMinY() -
                                          CCPScaleUtil::yWithScale(MENU_BELOW_PEOPLE));
    addChild(_menu);
    return true;
}

void ResultScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    setKeypadEnabled(true);
    ToviExt::NativeCodeAD::displayAstForResult();
    // Counting starts here and not in init(), so no coin falls while the entering fade still runs.
    scheduleUpdate();
    Sound::getInstance()->bgm(SOUND_MANY_COINS);
    ScreenKit::announce("result");
}

void ResultScene::onExit() {
    // Has to come before gameEnd(): it takes the coins out of the scene, and each coin's own
    // onExit() destroys its body while the world still holds it.
    engine::Layer::onExit();
    Sound::getInstance()->stopAllSounds();
    // The coins took their bodies with them; the floors and walls go now.
    B2Manager::sharedManager()->gameEnd();
}

void ResultScene::update(float dt) {
    // Runs before the _done test, so the last coins go on falling and settling after the count has
    // finished.
    B2Manager::sharedManager()->tick(std::min(dt, MAX_PHYSICS_DT));
    if (_done) return;
    int shown = _shown->value();
    int target = _target->value();
    if (shown == target) {
        Sound::getInstance()->stopAllSounds();
        _done = true;
        displayNewRecOrNoRec();
        return;
    }
    // The last step is cut to land exactly on the target, which the equality test above relies on:
    // 3000 with a target of 3050 moves 50, not 121. A score of 55 takes 50 steps of 1, two of 2
    // and one of 1, so 53 coins stand for it.
    _shown->setValue(std::min(shown + countStep(shown), target));
    // Gets the number of coins before this frame's coin joins. The first call therefore passes 0
    // and lays the first floor; the next floor comes when 120 coins are there.
    addFloorAndStopPile(static_cast<int>(_coinLayer->getChildrenCount()));
    addCoin();
    _countLabel->updateWithFormat(_shown->value(), COUNT_FORMAT);
}

void ResultScene::addFloorAndStopPile(int coins) {
    if (coins % COINS_PER_FLOOR != 0) return;
    // In design units the floor is at 100 for 0 coins, 156 for 120 and 212 for 240. The division
    // is between integers, and exact because of the test above.
    float floor = CCPScaleUtil::yWithScale(
        static_cast<float>(coins / COINS_PER_FLOOR) * FLOOR_STEP + FIRST_FLOOR);
    float reach = floor + CCPScaleUtil::yWithScale(FLOOR_MARGIN);
    B2Manager::sharedManager()->createGroundByHeight(floor);
    // What lies under the new floor is buried: it stops and costs nothing more.
    for (engine::Node* child : _coinLayer->getChildren()) {
        // The cast needs every child of this layer to be a DropCoin, as addCoin() makes them. A
        // coin whose body is disabled keeps its last place, since tick() moves the sprites of
        // enabled bodies only.
        auto* coin = static_cast<DropCoin*>(child);
        b2Body* body = coin->getBody();
        if (body && body->IsEnabled() && coin->getPositionY() <= reach) body->SetEnabled(false);
    }
}

void ResultScene::addCoin() {
    DropCoin* coin = DropCoin::create();
    if (!coin) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto margin = static_cast<uint32_t>(static_cast<int>(CCPScaleUtil::xWithScale(DROP_MARGIN)));
    auto width = static_cast<uint32_t>(static_cast<int>(win.width));
    auto r = static_cast<uint32_t>(Random::unit() * 4294967296.0);
    // With a margin of 60 and a width of 640, r % 520 gives 0 to 519, so x runs from 60 to 579.
    // The window must be wider than both margins together.
    uint32_t x = margin + r % (width - 2 * margin);
    // Set before addChild(): entering the scene makes the body, which takes the sprite's position
    // at that moment.
    coin->setPosition(static_cast<float>(x), win.height);
    _coinLayer->addChild(coin);
}

const char* ResultScene::badgeFile() const {
    return _newRecord ? BADGE_NEW_RECORD : BADGE_RECORD;
}

void ResultScene::displayNewRecOrNoRec() {
    engine::Rect box = _people->boundingBox();
    _badge = engine::Sprite::create(badgeFile());
    // Anchored at its lower left corner, the badge grows up and to the right from a fixed point,
    // three quarters across and four fifths up the people's box.
    _badge->setAnchorPoint({0, 0});
    _badge->setPosition(static_cast<float>(box.origin.x + box.size.width * BADGE_X),
                        static_cast<float>(box.origin.y + box.size.height * BADGE_Y));
    _badge->setScale(0);
    addChild(_badge);
    _badge->runAction(engine::ScaleTo::create(BADGE_GROW_TIME, 1.0f));
}

void ResultScene::selResultScenePauseButton(engine::Ref* sender) {
    ToviExt::NativeCodeAD::nonDisplayAst();
    // The cast gives null for a null sender or one that is no node, and the press then leads
    // nowhere.
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    if (item->getTag() == TAG_RETRY) leave(true);
    if (item->getTag() == TAG_TITLE) leave(false);
}

void ResultScene::keyBackClicked() {
    setKeypadEnabled(false);
    ToviExt::NativeCodeAD::nonDisplayAst();
    leave(false);
}

void ResultScene::leave(bool retry) {
    // A second press during the fade would start a second scene change.
    if (_leaving) return;
    // Set before the scene change and never cleared, as this screen does not come back once it is
    // left.
    _leaving = true;
    setKeypadEnabled(false);
    _menu->setEnabled(false);
    if (retry) {
        ScreenKit::replaceWithFade(GameScene::scene());
        PlayerStatus::getInstance()->reset();
    } else {
        ScreenKit::replaceWithFade(TitleScene::scene(false));
    }
}
