// The craft's movement, hover, blink, shake and landing; the tractor beam and its energy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/RecordingDevice.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/LifeGauge.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"

namespace {

// Shared setup for the tests below. It starts the director on a recording device and audio engine,
// so a test can read back what was played, and it resets the singletons on both sides of a test so
// that upgrade levels and layout do not carry over.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Settings::shared().clear();
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1024);
        director->setRenderDevice(&device);
        // The file lookup settings are shared by the whole process, so the old values are kept
        // here and TearDown puts them back.
        oldRoot = engine::FileUtils::shared().resourceRoot();
        oldSearchPaths = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
        engine::FileUtils::shared().setSearchPaths({"images/hd"});
        auto recording = std::make_unique<engine::RecordingAudioEngine>();
        // The raw pointer has to be taken before the move, because std::move leaves the unique_ptr
        // empty. From then on the shared slot owns the engine.
        audio = recording.get();
        engine::AudioEngine::setShared(std::move(recording));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0);
    }
    // The order matters. The references to layer and scene go first, then the pool is drained, and
    // only then is the director purged. The device is a member of the fixture, so it is still
    // alive while the director is being torn down.
    void TearDown() override {
        layer = nullptr;
        scene = nullptr;
        engine::AutoreleasePool::shared().drain();
        engine::Director::purge();
        engine::AudioEngine::setShared(nullptr);
        PlayerStatus::purgeInstance();
        GameRect::purge();
        engine::Settings::shared().clear();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::FileUtils::shared().setSearchPaths(oldSearchPaths);
    }

    // A player layer with the given upgrade levels, in the running scene, with a full energy bar.
    PlayerLayer* makeLayer(int speedLevel = 1, int beamLevel = 1) {
        // The levels are written before the PlayerStatus instance is purged, so the instance made
        // for the new layer starts out with them. Purging first would let an instance with the old
        // levels slip in between.
        engine::Settings::shared().setInteger("property2", speedLevel);
        engine::Settings::shared().setInteger("property3", beamLevel);
        PlayerStatus::purgeInstance();
        layer = PlayerLayer::create();
        EXPECT_NE(layer.get(), nullptr);
        gauge = BeamLifeGauge::create();
        EXPECT_NE(gauge.get(), nullptr);
        scene->addChild(layer);
        scene->addChild(gauge);
        // The layer is handed the bar inside the gauge, not the gauge itself. Tests that change
        // the energy go through the same bar with gauge->getLifeGauge().
        layer->setEnergyGauge(gauge->getLifeGauge());
        return layer;
    }

    // One frame the way the game scene runs it: the layer's step with play time d, then the
    // engine's frame of dt (scheduled retraction and actions).
    void frame(float d, float dt = 1.0f / 64) {
        layer->update(d);
        engine::Director::getInstance()->mainLoop(dt);
    }

    // How far the beam is out, in percent: 0 is retracted and 100 is full length.
    float extension() const { return layer->getVisibleBeam()->getPercentage(); }
    Player* craft() const { return layer->getPlayer(); }
    // Needs both answers to agree: Sound must still know a nonzero id for the beam effect, and the
    // audio engine must report that id as playing.
    bool beamSoundPlaying() const {
        unsigned id = Sound::getInstance()->playingId(EFFECT_UFO_BEAM);
        return id != 0 && audio->isEffectPlaying(id);
    }
    // Counts the bands that would collide right now. It does not say which ones they are;
    // BandsCollideOnlyUpToTheExtension checks that they are the top ones.
    size_t enabledBands() const {
        size_t n = 0;
        for (BeamRect* r : *layer->getNodesForCollision())
            if (r->isEnableForCollision()) ++n;
        return n;
    }

    std::string oldRoot;
    std::vector<std::string> oldSearchPaths;
    engine::RecordingDevice device;
    // Not owned. It is valid from SetUp until TearDown clears the shared engine.
    engine::RecordingAudioEngine* audio = nullptr;
    engine::RefPtr<engine::Scene> scene;
    // A counted reference, so the layer outlives removeFromParent and can still be examined after
    // it has left the scene.
    engine::RefPtr<PlayerLayer> layer;
    engine::RefPtr<BeamLifeGauge> gauge;
};

// --- movement ------------------------------------------------------------------------------

TEST_F(PlayerTest, CraftStartsAtHomeWithItsMarkers) {
    makeLayer();
    const engine::Rect play = GameRect::sharedGameRect()->rect();
    EXPECT_FLOAT_EQ(layer->getHomePosition().x, play.size.width * 0.5f);
    EXPECT_FLOAT_EQ(layer->getHomePosition().y, play.size.height * 0.75f);
    EXPECT_EQ(craft()->getParent(), layer->getRenderer());
    EXPECT_EQ(craft()->getContentSize().width, 112);
    EXPECT_NE(craft()->getActionByTag(PlayerLayer::TAG_ANIMATION), nullptr);
    EXPECT_NE(layer->getActionByTag(PlayerLayer::TAG_AIR), nullptr);
    // The casts start from Target, the way collision code holding only a Target would have to ask.
    // They pin down which roles the craft takes on, and that it does not count as a bullet.
    Target* t = craft();
    EXPECT_NE(dynamic_cast<SuperCoinCollector*>(t), nullptr);
    EXPECT_NE(dynamic_cast<CoinCollector*>(t), nullptr);
    EXPECT_NE(dynamic_cast<CollideWithTile*>(t), nullptr);
    EXPECT_NE(dynamic_cast<CollideWithItem*>(t), nullptr);
    EXPECT_NE(dynamic_cast<CollideWithGround*>(t), nullptr);
    EXPECT_EQ(dynamic_cast<PlayerBullet*>(t), nullptr);
}

TEST_F(PlayerTest, SpeedFollowsTheUpgradeAndDirectionSwitchesAtOnce) {
    struct Case {
        int level;
        // 5 units in 0.02 s is 250 units per second. Levels 2 and 3 give 375 and 500, which is 1.5
        // and 2 times as fast.
        float unitsPerStep;  // at a 0.02 s step
    };
    for (Case c : {Case{1, 5.0f}, Case{2, 7.5f}, Case{3, 10.0f}}) {
        SCOPED_TRACE(c.level);
        makeLayer(c.level);
        layer->onControllerTouch(TOUCH_BEGAN, BUTTON_RIGHT);
        // Read after the press, so only the movement made by the frame itself is measured.
        float x = craft()->getPositionX();
        frame(0.02f);
        EXPECT_NEAR(craft()->getPositionX() - x, c.unitsPerStep, 1e-3);
        layer->onControllerTouch(TOUCH_MOVED, BUTTON_RIGHT);  // changes nothing
        // The latest press wins, although the right button was never let go.
        layer->onControllerTouch(TOUCH_BEGAN, BUTTON_LEFT);   // right still held
        EXPECT_TRUE(layer->isMovingLeft());
        EXPECT_FALSE(layer->isMovingRight());
        x = craft()->getPositionX();
        frame(0.02f);
        EXPECT_NEAR(craft()->getPositionX() - x, -c.unitsPerStep, 1e-3);
        // Letting go of left does not hand control back to the right button, which has had no end
        // event. The craft stands still instead.
        layer->onControllerTouch(TOUCH_ENDED, BUTTON_LEFT);
        x = craft()->getPositionX();
        frame(0.02f);
        EXPECT_EQ(craft()->getPositionX(), x);  // stops at once
        // Takes this round's layer out of the scene, so the director's frames no longer run it
        // beside the next round's layer.
        layer->removeFromParent();
    }
}

TEST_F(PlayerTest, HoverRisesTwelveUnitsAndFallsBackEverySecond) {
    makeLayer();
    const float home = layer->getHomePosition().y;
    // The extremes are tracked over the whole second, so an overshoot between the two end points
    // would show up as well. The ends get a tolerance of 0.5, but the bounds of home and home + 12
    // are strict.
    float highest = home, lowest = home;
    for (int i = 0; i < 32; ++i) {  // 0.5 s
        frame(1.0f / 64);
        highest = std::max(highest, craft()->getPositionY());
        lowest = std::min(lowest, craft()->getPositionY());
    }
    EXPECT_NEAR(craft()->getPositionY(), home + 12, 0.5);
    // The second half of the cycle: 32 more frames of 1/64 s bring the craft back down to where it
    // started.
    for (int i = 0; i < 32; ++i) {
        frame(1.0f / 64);
        highest = std::max(highest, craft()->getPositionY());
        lowest = std::min(lowest, craft()->getPositionY());
    }
    EXPECT_NEAR(craft()->getPositionY(), home, 0.5);
    EXPECT_LE(highest, home + 12);
    EXPECT_GE(lowest, home);
    EXPECT_EQ(craft()->getPositionX(), layer->getHomePosition().x);
}

TEST_F(PlayerTest, MovingReturnsToHomeHeightThreeUnitsPerFrame) {
    makeLayer();
    const float home = layer->getHomePosition().y;
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_RIGHT);
    craft()->setPositionY(home + 10);
    // The step is per frame, whatever the frame's length.
    const float steps[] = {0.01f, 0.04f, 0.02f, 0.03f};
    // The last step shows the clamp. From home + 1 a full step of 3 would end at home - 2, but the
    // craft stops at the home height.
    const float expected[] = {home + 7, home + 4, home + 1, home};
    for (int i = 0; i < 4; ++i) {
        frame(steps[i]);
        EXPECT_FLOAT_EQ(craft()->getPositionY(), expected[i]) << i;
    }
    EXPECT_EQ(layer->getActionByTag(PlayerLayer::TAG_AIR), nullptr);  // no hover while moving
    // The same rule from below: the step goes towards home, so home - 4 becomes home - 1.
    craft()->setPositionY(home - 4);
    frame(0.02f);
    EXPECT_FLOAT_EQ(craft()->getPositionY(), home - 1);

    // Letting go restarts the hover, whose first step puts the craft at the home height.
    craft()->setPositionY(home + 6);
    layer->onControllerTouch(TOUCH_ENDED, BUTTON_RIGHT);
    frame(0.02f);
    EXPECT_NE(layer->getActionByTag(PlayerLayer::TAG_AIR), nullptr);
    EXPECT_FLOAT_EQ(craft()->getPositionY(), home);
}

TEST_F(PlayerTest, BlinkDoesNotRestartButShakeDoes) {
    makeLayer();
    // The layer's step gets a play time of 0 in these loops, so only the engine's frames move the
    // blink forward.
    layer->damageAction();
    for (int i = 0; i < 64; ++i)  // 1 s
        frame(0, 1.0f / 64);
    auto* blink =
        static_cast<engine::ActionInterval*>(craft()->getActionByTag(PlayerLayer::TAG_BLINK));
    ASSERT_NE(blink, nullptr);
    layer->damageAction();
    // The same action with about 1 s behind it means that the second hit was ignored. A restart
    // would have put the elapsed time back to 0.
    EXPECT_EQ(craft()->getActionByTag(PlayerLayer::TAG_BLINK), blink);
    EXPECT_NEAR(blink->getElapsed(), 1.0f, 0.05f);
    // 164 frames are about 2.56 s, so some 3.56 s have passed since the first hit. Had the second
    // hit restarted the blink, it would run until about 4.5 s and the craft would still count as
    // damaged here.
    for (int i = 0; i < 64 * 5 / 2 + 4; ++i)  // past 3.5 s in all
        frame(0, 1.0f / 64);
    EXPECT_FALSE(layer->isDamaged());
    EXPECT_TRUE(craft()->isVisible());

    layer->damageAction();
    for (int i = 0; i < 3; ++i)
        frame(0, 1.0f / 64);
    EXPECT_TRUE(layer->isDamaged());
    // Stopping in the middle of a blink must leave the craft shown, whichever phase it was in.
    layer->stopDamageAction();
    EXPECT_FALSE(layer->isDamaged());
    EXPECT_TRUE(craft()->isVisible());

    layer->stopActionByTag(PlayerLayer::TAG_AIR);  // the hover would move it up and down
    const float y = craft()->getPositionY();
    layer->shake();
    // Eight frames are 0.125 s, enough to tell a running shake from one that has just started
    // over.
    for (int i = 0; i < 8; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 64);
    auto* shake =
        static_cast<engine::ActionInterval*>(craft()->getActionByTag(PlayerLayer::TAG_SHAKE));
    ASSERT_NE(shake, nullptr);
    EXPECT_GT(shake->getElapsed(), 0.1f);
    layer->shake();
    // The pointer alone cannot tell a restart from an ignored call, since it is the same object in
    // both cases. The elapsed time after one more frame decides it: about 0.016 s if started over,
    // over 0.1 s if not.
    EXPECT_EQ(craft()->getActionByTag(PlayerLayer::TAG_SHAKE), shake);
    engine::Director::getInstance()->mainLoop(1.0f / 64);
    EXPECT_LT(shake->getElapsed(), 0.02f);  // started over
    for (int i = 0; i < 12; ++i)            // 0.3 s after the first shake began: still going
        engine::Director::getInstance()->mainLoop(1.0f / 64);
    EXPECT_NE(craft()->getActionByTag(PlayerLayer::TAG_SHAKE), nullptr);
    EXPECT_EQ(craft()->getPositionY(), y);  // sideways only
}

TEST_F(PlayerTest, NoScreenShakeKeepsTheCraftStill) {
    makeLayer();
    // Without the hover nothing else moves the craft, so the position can be compared exactly.
    layer->stopActionByTag(PlayerLayer::TAG_AIR);
    const engine::Point at = craft()->getPosition();
    Comfort::shared().setNoScreenShake(true);
    layer->shake();
    for (int i = 0; i < 8; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 64);
    // The option is shared and neither SetUp nor TearDown resets it, so it is put back before the
    // checks and cannot leak into later tests.
    Comfort::shared().setNoScreenShake(false);
    EXPECT_EQ(craft()->getActionByTag(PlayerLayer::TAG_SHAKE), nullptr);
    EXPECT_EQ(craft()->getPosition(), at);
    layer->shake();  // the option off: it shakes again
    EXPECT_NE(craft()->getActionByTag(PlayerLayer::TAG_SHAKE), nullptr);
}

TEST_F(PlayerTest, LandingEndsAtTheLandingSpotWithTheBeamGone) {
    makeLayer();
    // Starts with the beam partly out, so that landing has something to take away. The extension
    // is checked before any frame runs, which means the beam must vanish at once and not retract
    // over time.
    layer->getVisibleBeam()->setPercentage(60);
    layer->landing();
    EXPECT_EQ(extension(), 0);
    EXPECT_EQ(craft()->getActionByTag(PlayerLayer::TAG_ANIMATION), nullptr);
    for (int i = 0; i < 130; ++i)  // a little over 2 s
        engine::Director::getInstance()->mainLoop(1.0f / 64);
    const engine::Rect play = GameRect::sharedGameRect()->rect();
    EXPECT_FLOAT_EQ(craft()->getPositionX(), static_cast<float>(0.65 * play.size.width));
    EXPECT_FLOAT_EQ(craft()->getPositionY(), static_cast<float>(0.175 * play.size.height));
    // The hover must not come back after the landing, or it would lift the craft off its spot
    // again.
    EXPECT_EQ(layer->getActionByTag(PlayerLayer::TAG_AIR), nullptr);
}

TEST_F(PlayerTest, SupercoinSparkleFollowsTheCraftAndIsReplacedNotStacked) {
    makeLayer();
    // Held by the test, so the emitters survive being removed and their parent can still be read
    // afterwards.
    engine::RefPtr<engine::ParticleSystem> first =
        engine::ParticleSystem::createWithTotalParticles(8);
    engine::RefPtr<engine::ParticleSystem> second =
        engine::ParticleSystem::createWithTotalParticles(8);
    layer->addSupercoinEmitter(first);
    EXPECT_EQ(first->getParent(), layer.get());
    EXPECT_EQ(first->getZOrder(), 1);
    EXPECT_EQ(first->getPositionType(), engine::ParticlePositionType::POSITION_GROUPED);
    EXPECT_EQ(first->getRadialAccel(), 120);
    EXPECT_EQ(first->getPosition(), engine::Point(56, 56));
    // The position is taken over in the frame, not when the emitter is added: before it the
    // sparkle sits at (56, 56), after it exactly on the craft.
    frame(0.02f);
    EXPECT_EQ(first->getPosition(), craft()->getPosition());

    // Adding a second emitter takes the first one out of the layer, so there is no need to remove
    // it beforehand.
    layer->addSupercoinEmitter(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), layer.get());
    layer->removeSupercoinEmitter();
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(layer->getSupercoinEmitter(), nullptr);
    layer->removeSupercoinEmitter();  // nothing left to remove
}

// --- beam ------------------------------------------------------------------------------------

TEST_F(PlayerTest, BeamBandsStackFromTheTopDownToFifteenPercent) {
    makeLayer();
    UfoBeamSprite* beam = layer->getUfoBeam();
    const auto& rects = *layer->getNodesForCollision();
    ASSERT_EQ(rects.size(), 10u);
    // The picture is 240 x 616: ten bands of 52.36 (a tenth of 85 % of 616) from the top down
    // to 92.4, from 60 wide (a quarter) by 18 a band to 222.
    ASSERT_EQ(beam->getContentSize(), engine::Size(240, 616));
    // Band 4 worked through: its top is 616 - 4 * 52.36 = 406.56, its width 60 + 4 * 18 = 132, and
    // its threshold (4 + 1) * 10 = 50 percent.
    struct Case {
        size_t band;  // 0 at the top
        float top, width, threshold;
    } cases[] = {{0, 616, 60, 10},
                 {1, 563.64f, 78, 20},
                 {4, 406.56f, 132, 50},
                 {8, 197.12f, 204, 90},
                 {9, 144.76f, 222, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        const engine::Rect box = rects[c.band]->boundingBox();
        EXPECT_NEAR(box.getMaxY(), c.top, 1e-3);
        EXPECT_NEAR(box.size.height, 52.36f, 1e-3);
        EXPECT_NEAR(box.size.width, c.width, 1e-3);
        EXPECT_NEAR(box.getMidX(), 120, 1e-3);
        EXPECT_FLOAT_EQ(rects[c.band]->getThreshold(), c.threshold);
    }
    for (BeamRect* band : rects)
        EXPECT_EQ(band->getParent(), beam);
    // The lowest band ends at 144.76 - 52.36 = 92.4, which is 15 % of 616. The bands leave the
    // part of the picture below that uncovered.
    EXPECT_NEAR(rects.back()->boundingBox().getMinY(), 92.4f, 1e-3);
    EXPECT_EQ(beam->getOpacity(), 0);
    EXPECT_EQ(beam->getAnchorPoint(), engine::Point(0.5f, 0.75f));

    // The box covers the middle half of the width (120), from the top down by the extension.
    UfoBeam* gauge = layer->getVisibleBeam();
    struct Extension {
        float percent, height;
    } extensions[] = {{0, 0}, {35, 215.6f}, {100, 616}};
    for (const Extension& e : extensions) {
        SCOPED_TRACE(e.percent);
        gauge->setPercentage(e.percent);
        // The qualified call gets the plain sprite's box, the whole picture in the same
        // coordinates. The beam's own box must share its top edge and its middle, while its height
        // follows the extension: 35 % of 616 is 215.6.
        const engine::Rect node = beam->engine::Sprite::boundingBox();
        const engine::Rect box = beam->boundingBox();
        EXPECT_NEAR(box.size.height, e.height, 1e-3);
        EXPECT_NEAR(box.getMaxY(), node.getMaxY(), 1e-3);
        EXPECT_NEAR(box.size.width, 120, 1e-3);
        EXPECT_NEAR(box.getMidX(), node.getMidX(), 1e-3);
    }
}

TEST_F(PlayerTest, BandsCollideOnlyUpToTheExtension) {
    makeLayer();
    UfoBeam* gauge = layer->getVisibleBeam();
    const auto& rects = *layer->getNodesForCollision();
    struct Case {
        float percent;
        size_t bands;
    };
    // A band switches on when the extension reaches its threshold, and the limit is inclusive: 9.9
    // gives none, 10 gives one. Between thresholds the count rounds down, so 99 still leaves the
    // tenth band off.
    for (Case c :
         {Case{0, 0}, Case{9.9f, 0}, Case{10, 1}, Case{35, 3}, Case{99, 9}, Case{100, 10}}) {
        SCOPED_TRACE(c.percent);
        gauge->setPercentage(c.percent);
        EXPECT_EQ(enabledBands(), c.bands);
        for (size_t i = 0; i < rects.size(); ++i)  // always the top ones
            EXPECT_EQ(rects[i]->isEnableForCollision(), i < c.bands);
    }
    EXPECT_FALSE(BeamRect::create()->isEnableForCollision());  // unbound, no threshold
}

TEST_F(PlayerTest, HeldButtonExtendsTheBeamFullyInAThirdOfASecond) {
    makeLayer();
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    const float d = 0.02f;
    // Looks one step ahead, so it stops before the frame that would cross the window. With the
    // beam time growing by 0.02 a frame, three frames pass, up to 0.06 s.
    while (layer->getBeamTime() + d < 0.0625f) {  // the tap window: nothing moves
        frame(d);
        EXPECT_EQ(extension(), 0);
    }
    EXPECT_TRUE(beamSoundPlaying());
    int extending = 0;
    // The count limits the loop, so a beam that never gets out fails the test instead of hanging
    // it.
    while (extension() < 100 && extending < 100) {
        frame(d);
        ++extending;
        // The cast drops the fraction: at 6 % no band is on, at 12 % there is one.
        EXPECT_EQ(enabledBands(), static_cast<size_t>(extension() / 10));
        if (extension() < 100) {
            EXPECT_TRUE(beamSoundPlaying());
        }
    }
    // 0.333 / 0.02 is 16.67, so 17 frames. A frame adds 6 %: 16 of them reach 96 %, and the last
    // is cut off at 100.
    EXPECT_EQ(extending, static_cast<int>(std::ceil((1.0f / 3) / d)));
    EXPECT_EQ(enabledBands(), 10u);
    EXPECT_FALSE(beamSoundPlaying());  // the loop ends once the beam is out
    // The rainbow ran along while the beam was out.
    EXPECT_FALSE(layer->getVisibleBeam()->getColor() == engine::Color3B(255, 255, 255));
}

TEST_F(PlayerTest, FreezingTheLayerHoldsTheBeamSoundAndThawingLetsItGoOn) {
    makeLayer();
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    // One long step crosses the tap window at once, so the beam sound is already running.
    frame(0.1f);
    const unsigned id = Sound::getInstance()->playingId(EFFECT_UFO_BEAM);
    ASSERT_TRUE(beamSoundPlaying());
    using Op = engine::RecordingAudioEngine::Op;
    // Drops the calls made so far, so that the counts below cover only the pause and the resume.
    audio->clearCalls();
    layer->pauseSchedulerAndActions();  // what the pause dialog and the background do
    ASSERT_EQ(audio->countOf(Op::PAUSE_EFFECT), 1u);
    EXPECT_EQ(audio->calls().back().id, id);
    layer->resumeSchedulerAndActions();
    ASSERT_EQ(audio->countOf(Op::RESUME_EFFECT), 1u);
    // The same id as before the pause: the sound goes on where it was held and is not started
    // anew.
    EXPECT_EQ(audio->calls().back().id, id);
    EXPECT_TRUE(beamSoundPlaying());
}

TEST_F(PlayerTest, ShortTapExtendsNothing) {
    makeLayer();
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    // Stays below the tap window of 0.0625 s from the held-button test.
    for (int i = 0; i < 4; ++i)  // 0.05 s
        frame(0.0125f);
    layer->onControllerTouch(TOUCH_ENDED, BUTTON_ACTION);
    // Goes on for another 0.125 s after the release. A beam time that kept counting would cross
    // the window in here and push the beam out.
    for (int i = 0; i < 10; ++i) {
        frame(0.0125f);
        EXPECT_EQ(extension(), 0);
    }
    EXPECT_FALSE(beamSoundPlaying());
    // Back at zero, so several short taps do not add up to a long press.
    EXPECT_EQ(layer->getBeamTime(), 0);
}

TEST_F(PlayerTest, ReleaseRetractsInASixthOfASecondWithTheSoundUntilTheEnd) {
    makeLayer();
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    while (extension() < 50)
        frame(0.02f);
    ASSERT_TRUE(beamSoundPlaying());
    layer->onControllerTouch(TOUCH_ENDED, BUTTON_ACTION);
    // In a frame the layer's step comes first and the retraction after it. The step that would
    // stop the sound therefore runs while some beam is left, and the sound is still on when the
    // loop ends.
    while (extension() > 0) {
        EXPECT_TRUE(beamSoundPlaying());
        frame(0.02f);
    }
    EXPECT_TRUE(beamSoundPlaying());  // stopped by the next frame's step
    frame(0.02f);
    EXPECT_FALSE(beamSoundPlaying());

    // From full length: 600 % per second of frame time.
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    while (extension() < 100)
        frame(0.02f);
    layer->onControllerTouch(TOUCH_ENDED, BUTTON_ACTION);
    frame(0.02f);  // the retraction's first engine frame only starts its timer
    const float dt = 1.0f / 64;
    int frames = 0;
    while (extension() > 0 && frames < 100) {
        frame(0.02f, dt);
        ++frames;
    }
    // A frame of 1/64 s takes off 600 / 64 = 9.375 %, and 100 / 9.375 is 10.67, rounded up to 11.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(100 / (600 * dt))));  // 11 frames, 0.17 s

    // A press while shrinking holds the length.
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    while (extension() < 100)
        frame(0.02f);
    layer->onControllerTouch(TOUCH_ENDED, BUTTON_ACTION);
    // The first of these frames only starts the timer and the other three take off 9.375 % each,
    // which leaves about 72 %.
    for (int i = 0; i < 4; ++i)
        frame(0.02f);
    const float held = extension();
    ASSERT_GT(held, 0);
    ASSERT_LT(held, 100);
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    EXPECT_FALSE(layer->isRetracting());
    // The director's frame alone, without the layer's step. The held button cannot extend the beam
    // here, so a change in length could only come from a retraction still running.
    engine::Director::getInstance()->mainLoop(dt);
    EXPECT_EQ(extension(), held);
}

TEST_F(PlayerTest, LockedBeamRetractsAndOnlySputtersOnAPress) {
    makeLayer();
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    while (extension() < 100)
        frame(0.02f);
    // Locked with the button still held: the beam keeps being pushed out while it shrinks,
    // but shrinking wins and it ends retracted.
    layer->beamLock();
    EXPECT_TRUE(layer->isRetracting());
    int frames = 0;
    // At the rates seen in the other tests a frame pushes out 6 % and pulls in 9.375 %, a net loss
    // of about 3.4 %. The beam needs some thirty frames to disappear, well under the limit of 100.
    while (extension() > 0 && frames < 100) {
        frame(0.02f);
        ++frames;
    }
    EXPECT_LT(frames, 100);
    layer->onControllerTouch(TOUCH_ENDED, BUTTON_ACTION);
    for (int i = 0; i < 5; ++i)
        frame(0.02f);
    // The press below must start from a retracted beam, or the highest extension would measure
    // what was left over.
    ASSERT_EQ(extension(), 0);

    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    EXPECT_NE(craft()->getActionByTag(PlayerLayer::TAG_SHAKE), nullptr);
    float highest = 0;
    // The button stays down throughout. The beam goes out in steps of 6, 12, 18 and 24 %, passes
    // 20 on the fourth, then retracts and switches itself off without a release.
    for (int i = 0; i < 40; ++i) {
        frame(0.02f);
        highest = std::max(highest, extension());
    }
    EXPECT_GE(highest, 20);
    EXPECT_LT(highest, 26);  // one 6 % step past the limit at most
    EXPECT_FALSE(layer->isBeamOn());
    EXPECT_EQ(extension(), 0);
}

TEST_F(PlayerTest, CaughtListHoldsEachNodeOnce) {
    makeLayer();
    engine::RefPtr<engine::Node> a = engine::Node::create();
    engine::RefPtr<engine::Node> b = engine::Node::create();
    layer->suckedEnemy(a);
    // Adding the same node again and adding null must both leave the list as it is.
    layer->suckedEnemy(a);
    layer->suckedEnemy(nullptr);
    EXPECT_TRUE(layer->isSuckedEnemy(a));
    EXPECT_FALSE(layer->isSuckedEnemy(b));
    // Counted while the node is on the list. A second entry from the repeated call would show
    // below, either as a count falling by two or as a node still listed.
    const unsigned held = a->referenceCount();
    layer->releaseSuckedEnemy(a);
    EXPECT_FALSE(layer->isSuckedEnemy(a));
    EXPECT_EQ(a->referenceCount(), held - 1);  // listed once, retained once
    layer->releaseSuckedEnemy(b);              // not listed: nothing happens
}

// --- energy --------------------------------------------------------------------------------

TEST_F(PlayerTest, EnergyDrainsAndRefillsSlowerWithTheUpgrade) {
    struct Case {
        int level;
        // Divides the drain and the refill, and multiplies the length of the bar. A higher level
        // therefore gives a longer bar that empties and fills more slowly.
        float factor;
    };
    for (Case c : {Case{1, 1.0f}, Case{2, 1.5f}, Case{3, 2.0f}}) {
        SCOPED_TRACE(c.level);
        engine::Settings::shared().setInteger("property3", c.level);
        PlayerStatus::purgeInstance();
        engine::RefPtr<BeamLifeGauge> g = BeamLifeGauge::create();
        ASSERT_NE(g.get(), nullptr);
        LifeGauge* bar = g->getLifeGauge();
        EXPECT_FLOAT_EQ(bar->currentLife(), 1000);
        EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
        EXPECT_FLOAT_EQ(bar->getScaleX(), 2.5f * c.factor);
        // The background grows with the bar: 88 pixels of bar, 30 of frame.
        const engine::Node* background = bar->getParent();
        ASSERT_NE(background, nullptr);
        // For level 2 the scale is 2.5 * 1.5 = 3.75, so the width is 88 * 3.75 + 30 = 360.
        EXPECT_FLOAT_EQ(background->getContentSize().width, 88 * 2.5f * c.factor + 30);
        EXPECT_EQ(background->getPosition(), engine::Point(10, 1024 - 225));
        for (int i = 0; i < 10; ++i)
            g->decreaseLife();
        // A call drains 2 / factor. At level 2 ten calls take 13.33, leaving 986.67.
        EXPECT_NEAR(bar->currentLife(), 1000 - 10 * 2 / c.factor, 1e-2);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        g->increaseLife();
        g->increaseLife();
        // A call refills 4 / factor, twice the drain. At level 2 two calls add 5.33 and bring the
        // bar to 992.
        EXPECT_NEAR(bar->currentLife(), 1000 - 10 * 2 / c.factor + 2 * 4 / c.factor, 1e-2);
        // Enough to pass the maximum at all three levels. Even at level 3, with 2 a call, 994 + 20
        // would be 1014 without the cap.
        for (int i = 0; i < 10; ++i)
            g->increaseLife();
        EXPECT_FLOAT_EQ(bar->currentLife(), 1000);  // capped
    }
}

TEST_F(PlayerTest, EmptiedEnergyWaitsHalfASecondBeforeRefilling) {
    makeLayer();
    LifeGauge* bar = gauge->getLifeGauge();
    // One unit is less than the drain of 2 at level 1, so the next call would go below zero and
    // must stop at exactly 0.
    bar->setLife(1, false);
    gauge->decreaseLife();
    ASSERT_EQ(bar->currentLife(), 0);
    // The refills below run without another frame in between, so this frame's length is what a
    // call to increaseLife adds to the wait.
    engine::Director::getInstance()->mainLoop(0.1f);  // counts as 0.04 s
    for (int i = 0; i < 12; ++i) {                    // 0.48 s
        gauge->increaseLife();
        EXPECT_EQ(bar->currentLife(), 0) << i;
    }
    // The thirteenth call brings the wait to 0.52 s, past the half second, and adds its 4 units in
    // the same call.
    gauge->increaseLife();
    EXPECT_FLOAT_EQ(bar->currentLife(), 4);
    // A bar that is not empty refills without waiting.
    gauge->decreaseLife();
    gauge->increaseLife();
    EXPECT_FLOAT_EQ(bar->currentLife(), 6);
}

// The layer's side of an empty gauge (what drains and refills it is the game scene's frame
// step, tested there): the beam retracts while the button is still held, silently.
TEST_F(PlayerTest, EmptyEnergyWithTheButtonHeldRetractsTheBeam) {
    makeLayer();
    LifeGauge* bar = gauge->getLifeGauge();
    layer->onControllerTouch(TOUCH_BEGAN, BUTTON_ACTION);
    while (extension() < 100)
        frame(0.02f);
    bar->setLife(0, false);
    // 1.2 s of play time, far more than a retraction needs, so the check also shows that the beam
    // stays in while the button is held.
    for (int i = 0; i < 60; ++i)
        frame(0.02f);
    EXPECT_EQ(extension(), 0);
    // The beam still counts as switched on, because that follows the button and not the energy.
    // Code that needs to know whether the beam is out has to look at its extension.
    EXPECT_TRUE(layer->isBeamOn());
    EXPECT_FALSE(beamSoundPlaying());
}

// --- gauge -----------------------------------------------------------------------------------

class RecordingListener : public LifeGauge::LifeAddDelegate {
  public:
    void onLifeAdd(LifeGauge*, float oldLife, float newLife) override {
        lastOld = oldLife;
        lastNew = newLife;
        ++calls;
    }
    // A gauge that clamps at 0 cannot report -1, so these values show that no call has come in
    // yet.
    float lastOld = -1, lastNew = -1;
    int calls = 0;
};

TEST_F(PlayerTest, LifeGaugeClampsAnimatesAndTellsListeners) {
    // The last two arguments are the maximum of 100 and the starting value of 20, which the
    // listener sees as the first old value.
    engine::RefPtr<LifeGauge> g = LifeGauge::create(engine::Sprite::create("beam_gauge.png"),
                                                    PROGRESS_DIRECTION_LEFT_TO_RIGHT, 100, 20);
    ASSERT_NE(g.get(), nullptr);
    scene->addChild(g);
    RecordingListener listener;
    g->addLifeAddDelegate(&listener);
    // 20 - 50 would be -30. The gauge stops at 0, and the listener is told the clamped value, not
    // the raw sum.
    g->addLife(-50, false);
    EXPECT_EQ(g->currentLife(), 0);
    EXPECT_EQ(g->getPercentage(), 0);
    EXPECT_EQ(listener.lastOld, 20);
    EXPECT_EQ(listener.lastNew, 0);
    g->addLife(250, false);
    EXPECT_EQ(g->currentLife(), 100);
    EXPECT_EQ(g->getPercentage(), 100);

    // Animated: half the bar over half the duration (0.25 s); the value changes at once.
    g->addLife(-50, true);
    EXPECT_EQ(g->currentLife(), 50);
    EXPECT_EQ(g->getPercentage(), 100);
    for (int i = 0; i < 8; ++i)  // 0.125 s
        engine::Director::getInstance()->mainLoop(1.0f / 64);
    // Half of the 0.25 s has gone, so half of the way from 100 to 50. A frame moves the bar by
    // about 3 %, so the tolerance of 7 allows for a start one or two frames late.
    EXPECT_NEAR(g->getPercentage(), 75, 7);
    for (int i = 0; i < 10; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 64);
    EXPECT_FLOAT_EQ(g->getPercentage(), 50);

    // A new maximum keeps the life at 50 and changes only the share shown: 50 / 200 is 25 %.
    g->setMaxLife(200);
    EXPECT_FLOAT_EQ(g->getPercentage(), 25);
    // It works in the other direction too: setting the percentage changes the life, 80 % of 200
    // being 160.
    g->setPercentage(80);
    EXPECT_FLOAT_EQ(g->currentLife(), 160);

    struct Dir {
        ProgressDirection d;
        // The midpoint is the edge the bar grows from, and the rate picks the axis it grows along.
        engine::Point midpoint, rate;
    };
    for (Dir c : {Dir{PROGRESS_DIRECTION_BOTTOM_TO_TOP, {0, 0}, {0, 1}},
                  Dir{PROGRESS_DIRECTION_TOP_TO_BOTTOM, {0, 1}, {0, 1}},
                  Dir{PROGRESS_DIRECTION_LEFT_TO_RIGHT, {0, 0}, {1, 0}},
                  Dir{PROGRESS_DIRECTION_LEFT_TO_RIGHT_FROM_TOP, {0, 1}, {1, 0}}}) {
        g->setDirection(c.d);
        EXPECT_EQ(g->getMidpoint(), c.midpoint) << c.d;
        EXPECT_EQ(g->getBarChangeRate(), c.rate) << c.d;
    }
    g->setDirection(static_cast<ProgressDirection>(7));  // unknown: left as it was
    // The midpoint left by the last case of the loop. A fallback to the bottom or left directions
    // would have set it to (0, 0).
    EXPECT_EQ(g->getMidpoint(), engine::Point(0, 1));
}

}  // namespace
