// Start-up scaling, the play area, player status and saved settings, pools, the game's own
// actions and the sound map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/storage/Settings.h"
#include "game/app/AppDelegate.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/bridge/NativeBridge.h"
#include "game/dialogs/PausableLayer.h"
#include "game/util/ActionManagerPool.h"
#include "game/util/CustomActions.h"
#include "game/util/OneClassPool.h"
#include "game/util/Random.h"
#include "platform/android/AndroidApp.h"

namespace {

namespace fs = std::filesystem;

// A fresh install: an empty settings file in a folder of its own.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder per process and test, so tests running side by side do not write the same file.
        dir = fs::temp_directory_path() /
              ("saucer-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        settingsPath = (dir / "settings.txt").string();
        engine::Settings::shared().clear();
        engine::Settings::shared().open(settingsPath);
        engine::Director::getInstance()->setDesignResolutionSize(640, 1024);
        // The status singleton keeps the levels it has read. Purging it after the store is opened
        // makes the next getInstance() read this test's file.
        PlayerStatus::purgeInstance();
        GameRect::purge();
        CCPScaleUtil::reset();
    }
    void TearDown() override {
        PlayerStatus::purgeInstance();
        GameRect::purge();
        engine::AutoreleasePool::shared().drain();
        engine::Director::purge();
        engine::Settings::shared().clear();
        fs::remove_all(dir);
    }
    // Reads the value of key in the file as written.
    std::string savedLine(const std::string& key) const {
        // Reads the file and not the store, so it shows what was really flushed. A key that is not
        // there gives an empty string.
        std::ifstream in(settingsPath);
        std::string line;
        while (std::getline(in, line)) {
            // rfind with position 0 tests only the start of the line. The space or equals sign
            // after the key keeps "property2" from matching a longer key that begins the same way.
            if (line.rfind(key + " ", 0) == 0 || line.rfind(key + "=", 0) == 0) return line;
        }
        return "";
    }
    fs::path dir;
    std::string settingsPath;
};

}  // namespace

TEST_F(AppTest, DesignSizeTableAndScaling) {
    struct Case {
        float fw, fh, dw, dh;
    };
    // The frame's shape picks the design: wider than high gives 1024 x 640, otherwise 640 x 1024.
    // The square 1080 x 1080 frame pins the tie to portrait.
    const Case cases[] = {{720, 1280, 640, 1024},
                          {1080, 1080, 640, 1024},
                          {1280, 720, 1024, 640},
                          {480, 320, 1024, 640}};
    for (const Case& c : cases) {
        float w = 0, h = 0;
        AppDelegate::designSizeForFrame(c.fw, c.fh, w, h);
        EXPECT_EQ(w, c.dw) << c.fw << "x" << c.fh;
        EXPECT_EQ(h, c.dh) << c.fw << "x" << c.fh;
    }
    EXPECT_EQ(CCPScaleUtil::xWithScale(100), 100);
    EXPECT_EQ(CCPScaleUtil::yWithScale(100), 100);
    EXPECT_EQ(CCPScaleUtil::xWithScale(100, false), 100);  // ratio 1 before launch
    // A 320 x 512 display against a 640 x 1024 design gives a ratio of 2, so 100 becomes 200 once
    // the ratio is not ignored.
    CCPScaleUtil::initWithDisplaySize(320, 512, 640, 1024);
    EXPECT_EQ(CCPScaleUtil::xWithScale(100, false), 200);
    EXPECT_EQ(CCPScaleUtil::xWithScale(100), 100);  // the game always ignores the ratio
    // On the 480 x 320 design the helper halves both axes even with the ratio ignored: 100 becomes
    // 50.
    engine::Director::getInstance()->setDesignResolutionSize(480, 320);
    EXPECT_TRUE(CCPScaleUtil::isIphone3());
    EXPECT_EQ(CCPScaleUtil::xWithScale(100), 50);
    EXPECT_EQ(CCPScaleUtil::yWithScale(100), 50);
}

TEST_F(AppTest, GameRectIsNineTenthsOfTheWindow) {
    GameRect* r = GameRect::sharedGameRect();
    EXPECT_EQ(r, GameRect::sharedGameRect());
    EXPECT_EQ(r->x(), 0);
    EXPECT_EQ(r->y(), 0);
    EXPECT_EQ(r->width(), 640);
    // Nine tenths of 1024 is 921.6, which a float cannot hold exactly, hence the comparison with a
    // tolerance.
    EXPECT_FLOAT_EQ(r->height(), 921.6f);
}

TEST_F(AppTest, ScoreBoxKeepsItsBias) {
    CCScoreInt* five = CCScoreInt::create(5);
    EXPECT_EQ(five->value(), 5);
    // The number is kept with 999 added, so 5 is stored as 1004 and value() takes the bias off
    // again.
    EXPECT_EQ(five->stored(), 5 + 999);
    CCScoreInt plain;
    EXPECT_EQ(plain.value(), 0);
}

TEST_F(AppTest, FreshInstallLevelsPricesAndLife) {
    PlayerStatus* p = PlayerStatus::getInstance();
    EXPECT_EQ(p->property1Level(), 1);
    EXPECT_EQ(p->property2Level(), 1);
    EXPECT_EQ(p->property3Level(), 1);
    EXPECT_EQ(p->lifeMax(), 3);
    EXPECT_EQ(p->property1Price(), 1000);
    EXPECT_EQ(p->property2Price(), 3000);
    EXPECT_EQ(p->property3Price(), 5000);
    // A status that was never reset is in round 0. reset() moves it to round 1 and fills the life
    // from lifeMax(), which is 3 at level 1.
    EXPECT_EQ(p->currentRound(), 0);
    p->reset();
    EXPECT_EQ(p->currentLife(), 3);
    EXPECT_EQ(p->currentScore(), 0);
    EXPECT_EQ(p->currentRound(), 1);
}

TEST_F(AppTest, LevelUpSavesAndStopsAtTheTop) {
    PlayerStatus* p = PlayerStatus::getInstance();
    p->property2LevelUp();
    EXPECT_EQ(p->property2Level(), 2);
    // The price is that of the next step: 3000 at level 1 and again at level 2, then 0 at level 3,
    // where there is nothing left to buy.
    EXPECT_EQ(p->property2Price(), 3000);
    p->property2LevelUp();
    EXPECT_EQ(p->property2Level(), 3);
    EXPECT_EQ(p->property2Price(), 0);
    EXPECT_EQ(engine::Settings::shared().getInteger("property2", 1), 3);
    // The write time is noted before the call at the cap, so a needless flush would show even if
    // the text of the file stayed the same.
    auto before = fs::last_write_time(settingsPath);
    std::string fileBefore = savedLine("property2");
    engine::Settings::shared().setInteger("property2", 3);  // in memory only
    p->property2LevelUp();  // at the cap: nothing changes, nothing is written
    EXPECT_EQ(p->property2Level(), 3);
    EXPECT_EQ(fs::last_write_time(settingsPath), before);
    EXPECT_EQ(savedLine("property2"), fileBefore);
    // The levels come back after a restart.
    p->property3LevelUp();
    // With the instance gone and the file opened again, the levels below can come only from what
    // was saved.
    PlayerStatus::purgeInstance();
    engine::Settings::shared().open(settingsPath);
    PlayerStatus* again = PlayerStatus::getInstance();
    EXPECT_EQ(again->property2Level(), 3);
    EXPECT_EQ(again->property3Level(), 2);
    // The third property costs 5000 at level 1 and 15000 at level 2. The life limit is still 3
    // because the first property was never raised.
    EXPECT_EQ(again->property3Price(), 15000);
    EXPECT_EQ(again->lifeMax(), 3);
}

// Reports that reach the app's leaderboard, in order.
class ReportedValues final : public bridge::PlatformServices {
  public:
    void call(const char*, const char*) override {}
    void report(const char* method, long long value) override {
        // Method and value become one string such as "reportScore 120", so a single comparison
        // checks both.
        reports.push_back(std::string(method) + " " + std::to_string(value));
    }
    std::vector<std::string> reports;
};

TEST_F(AppTest, RecordsKeepTheHigherValueFlushOnlyWhenRaisedAndReportWhatIsKept) {
    ReportedValues app;
    // The bridge gets the address of a local object, so it has to be set back to null before the
    // test returns.
    bridge::setPlatformServices(&app);
    engine::Settings& s = engine::Settings::shared();
    struct Case {
        const char* key;
        int saved, offered, kept;
    };
    // For both records the cases cover a first value and a lower offer, then an equal one for best
    // and a higher one for level. Equal counts as not raised, so 300 offered against 300 must not
    // flush.
    const Case cases[] = {{"best", 0, 120, 120}, {"best", 300, 120, 300}, {"best", 300, 300, 300},
                          {"level", 0, 2, 2},    {"level", 7, 3, 7},      {"level", 7, 8, 8}};
    for (const Case& c : cases) {
        s.setInteger(c.key, c.saved);
        // Brings file and memory into step. After that, a changed probe line can come only from a
        // flush inside the save being tested.
        s.setInteger("probe", 0);
        s.flush();
        const std::string probeBefore = savedLine("probe");
        // Held in memory only: it reaches the file only if the save flushes.
        s.setInteger("probe", 1);
        app.reports.clear();
        bool best = std::string(c.key) == "best";
        int kept = best ? Records::saveBest(c.offered) : Records::saveLevel(c.offered);
        EXPECT_EQ(kept, c.kept) << c.key << " " << c.saved << " <- " << c.offered;
        EXPECT_EQ(best ? Records::best() : Records::level(), c.kept);
        // One report goes out per save even when the record holds, and it carries the kept value:
        // 120 offered against 300 reports "reportScore 300".
        ASSERT_EQ(app.reports.size(), 1u);
        EXPECT_EQ(app.reports[0],
                  std::string(best ? "reportScore " : "reportLevel ") + std::to_string(c.kept));
        // A raised record is on disk at once; one that held wrote nothing.
        bool flushed = savedLine("probe") != probeBefore;
        EXPECT_EQ(flushed, c.kept > c.saved) << c.key << " " << c.saved << " <- " << c.offered;
    }
    // Opened again from disk: 300 is the kept value of the last best case, and 8 that of the last
    // level case.
    engine::Settings::shared().open(settingsPath);
    EXPECT_EQ(Records::best(), 300);
    EXPECT_EQ(Records::level(), 8);
    bridge::setPlatformServices(nullptr);
}

TEST_F(AppTest, CoinTotalIsCappedForEveryWriter) {
    engine::Settings& s = engine::Settings::shared();
    struct Case {
        int before, delta, after;
    };
    // A run's score, a shop refund-like add and the review reward all cap at 99999.
    const Case cases[] = {{99999 - 300, 500, 99999},
                          {99999 - 600, 500, 99999 - 100},
                          {99000, 1000, 99999},
                          {98999, 1000, 99999},
                          {0, 0, 0},
                          {5, 2000000000, 99999}};
    for (const Case& c : cases) {
        s.setInteger("total", c.before);
        EXPECT_EQ(CoinTotal::add(c.delta), c.after) << c.before << " + " << c.delta;
        EXPECT_EQ(CoinTotal::read(), c.after);
    }
    // 1200 covers the first price of 1000 and leaves 200. The second try finds too little and must
    // leave the 200 alone.
    s.setInteger("total", 1200);
    EXPECT_TRUE(CoinTotal::spend(1000));
    EXPECT_EQ(CoinTotal::read(), 200);
    EXPECT_FALSE(CoinTotal::spend(1000));  // not enough: nothing taken
    EXPECT_EQ(CoinTotal::read(), 200);
    engine::Settings::shared().open(settingsPath);
    EXPECT_EQ(CoinTotal::read(), 200);  // flushed
}

// Saved numbers from a hand-edited or damaged file are brought into range where they are
// read, with one log line; values in range pass untouched and silent.
TEST_F(AppTest, SavedNumbersAreBroughtIntoRange) {
    struct Case {
        const char* key;
        const char* saved;  // as written in the file
        int defaultValue;
        int expected;
    };
    // A number out of range goes to the nearer limit and not to the default: showFlagReview at -1
    // becomes 0 though its default is 1. The properties run from 1 to 3, total and best end at
    // 99999, level at 9999, and the flags are 0 or 1.
    const Case cases[] = {
        {"property1", "2147483647", 1, 3},
        {"property1", "-5", 1, 1},
        {"property1", "99", 1, 3},
        {"property2", "0", 1, 1},
        {"property3", "4", 1, 3},
        {"property3", "2", 1, 2},
        {"total", "-1", 0, 0},
        {"total", "100000", 0, 99999},
        {"total", "54321", 0, 54321},
        {"best", "-7", 0, 0},
        {"best", "2147483647", 0, 99999},
        {"level", "-1", 0, 0},
        {"level", "2147483647", 0, 9999},
        {"level", "12", 1, 12},
        {"bootCount", "-3", 0, 0},
        {"showFlagHelp", "2", 1, 1},
        {"showFlagReview", "-1", 1, 0},
        {"showFlagApps", "0", 1, 0},
    };
    std::vector<std::string> warnings;
    // The sink holds a reference to the local warnings list, so it is replaced at the end of the
    // test before the list goes out of scope.
    engine::setLogSink([&](engine::LogLevel level, const char* text) {
        if (level == engine::LogLevel::Warn) warnings.push_back(text);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.saved);
        // The temporary stream closes at the end of this statement, so the line is complete on
        // disk before open() reads it.
        std::ofstream(settingsPath) << c.key << " = " << c.saved << "\n";
        engine::Settings::shared().open(settingsPath);
        warnings.clear();
        EXPECT_EQ(SettingsKeys::read(c.key, c.defaultValue), c.expected);
        // Comparing the texts tells whether the value had to change: "99" against 3 did, "54321"
        // against 54321 did not. A changed value must log one warning, an unchanged one none.
        const bool outOfRange = std::to_string(c.expected) != c.saved;
        ASSERT_EQ(warnings.size(), outOfRange ? 1u : 0u);
        if (outOfRange) {
            EXPECT_NE(warnings[0].find(c.key), std::string::npos) << warnings[0];
        }
        // getInteger() reads the store without the range check, so the right number here means the
        // stored value itself was replaced.
        EXPECT_EQ(engine::Settings::shared().getInteger(c.key), c.expected);  // mended in place
        EXPECT_EQ(SettingsKeys::read(c.key, c.defaultValue), c.expected);
        EXPECT_EQ(warnings.size(), outOfRange ? 1u : 0u);  // said once
        engine::Settings::shared().open(settingsPath);     // and the file holds it mended
        EXPECT_EQ(engine::Settings::shared().getInteger(c.key, c.defaultValue), c.expected);
    }
    // The status reads its levels through the same check: no overflow, a life within 3-5.
    std::ofstream(settingsPath) << "property1 = 2147483647\nproperty2 = -5\n";
    engine::Settings::shared().open(settingsPath);
    // The old instance may hold earlier levels; purging it makes the next one read the damaged
    // file.
    PlayerStatus::purgeInstance();
    PlayerStatus* status = PlayerStatus::getInstance();
    EXPECT_EQ(status->property1Level(), 3);
    EXPECT_EQ(status->property2Level(), 1);
    status->reset();
    // The first property is cut to level 3, and at that level a full life is 5.
    EXPECT_EQ(status->currentLife(), 5);
    engine::setLogSink({});
}

namespace {

// Counts its living instances in an int owned by the test, so a test can tell when the last
// reference went. The counter must outlive the things.
class Thing : public engine::Ref {
  public:
    explicit Thing(int id, int* alive) : id(id), alive(alive) { ++*alive; }
    ~Thing() override { --*alive; }
    int id;
    int* alive;
};

// Numbers what it builds from 1, so an id tells a newly built thing from a reused one.
class ThingPool final : public TypedPool<Thing> {
  public:
    explicit ThingPool(int* alive) : _alive(alive) {}
    int built = 0;

  protected:
    // Called when the store has nothing to give. The new object's first reference goes on to
    // whoever asked for it.
    engine::Ref* allocate() override { return new Thing(++built, _alive); }

  private:
    int* _alive;
};

}  // namespace

TEST_F(AppTest, PoolIsLastInFirstOutAndOwnsWhatItStores) {
    int alive = 0;
    // Created with plain new, so the test holds the pool's only reference and ends it with
    // release() further down.
    auto* pool = new ThingPool(&alive);
    Thing* a = pool->getObject();
    EXPECT_EQ(pool->size(), 0u);
    Thing* b = pool->getObject();
    // Freeing hands the reference back to the store. With a put in first and b second, b comes out
    // first, then a, and the third request finds the store empty and builds id 3.
    pool->free(a);
    pool->free(b);
    EXPECT_EQ(pool->size(), 2u);
    EXPECT_EQ(pool->getObject(), b);
    EXPECT_EQ(pool->getObject(), a);
    Thing* c = pool->getObject();
    EXPECT_EQ(c->id, 3);
    EXPECT_EQ(a->referenceCount(), 1u);  // the store's reference passed to the caller
    pool->free(a);
    pool->free(b);
    a->retain();  // someone else still holds a: it outlives the pool
    // The dying pool drops its references to a and b. b had no other and is destroyed; a lives on
    // through the extra retain, and c was never given back.
    pool->release();
    EXPECT_EQ(alive, 2);  // a and c, which their holders still own
    a->release();
    c->release();
    EXPECT_EQ(alive, 0);
}

TEST_F(AppTest, PoolHandlesPassTheOneReferenceAndKeepTheOrder) {
    int alive = 0;
    // adopt() takes over the reference that new already gave. Retaining as well would leave the
    // pool alive after the handle is cleared at the end.
    engine::RefPtr<ThingPool> pool = engine::RefPtr<ThingPool>::adopt(new ThingPool(&alive));
    engine::Vector<Thing*> list;  // stands for a parent or list that keeps what it is given
    {
        engine::RefPtr<Thing> a = pool->take();
        EXPECT_EQ(a->referenceCount(), 1u);  // the caller's one reference, in the handle
        // The list takes a reference of its own, so a survives when the handle goes at the end of
        // the block.
        list.pushBack(a);
        // This is the second thing built. It dies with its handle, so one thing is left alive, and
        // the next one built has id 3.
        engine::RefPtr<Thing> unused = pool->take();  // nobody took it over: the handle drops it
    }
    EXPECT_EQ(alive, 1);
    Thing* a = list.at(0);
    EXPECT_EQ(a->referenceCount(), 1u);  // only the list's
    {
        // Back to the pool from a list: held first, so taking it out cannot destroy it.
        engine::RefPtr<Thing> keep(a);
        // Without keep, the list's reference would be the last one and this call would destroy the
        // thing.
        list.eraseObject(a);
        // The handle's reference moves into the store, leaving keep null and the count at 1.
        pool->put(std::move(keep));
        EXPECT_EQ(keep.get(), nullptr);
    }
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(pool->size(), 1u);
    EXPECT_EQ(a->referenceCount(), 1u);  // the store's
    engine::RefPtr<Thing> b = pool->take();
    engine::RefPtr<Thing> c = pool->take();
    EXPECT_EQ(b.get(), a);  // last in, first out; then a new one
    EXPECT_EQ(c->id, 3);
    pool->put(std::move(c));
    pool->put(std::move(b));
    // b went in last, so it comes out first, and b is the same object as a. getObject() passes a
    // raw reference, which free() gives back so that the pool can destroy it.
    EXPECT_EQ(pool->getObject(), a);
    pool->free(a);
    // Clearing the only handle destroys the pool together with the two things in its store.
    pool = nullptr;
    EXPECT_EQ(alive, 0);
    // A held handle gives its pointer; a handle about to go (take()'s result) does not, so
    // `Thing* t = pool->take();` cannot compile and leave t dangling.
    static_assert(std::is_convertible_v<engine::RefPtr<Thing>&, Thing*>);
    // The conversion to a raw pointer exists only for a handle that stays around, so this mistake
    // is caught by the compiler and not at run time.
    static_assert(!std::is_convertible_v<engine::RefPtr<Thing>&&, Thing*>);
}

TEST_F(AppTest, ShakeWandersWithinItsStrengthsAndCanRestore) {
    engine::seedRandom(3);
    auto* manager = engine::ActionManager::create();
    engine::Node* n = engine::Node::create();
    n->setPosition(100, 200);
    // Strength 5 sideways and 0 vertically. The five steps below take about 0.083 s of the 0.25 s,
    // so the shake is still running when the position is checked.
    CCShake* shake = CCShake::createWithDuration(0.25f, 5, 0);
    manager->addAction(shake, n, false);
    for (int i = 0; i < 5; ++i) {
        manager->update(1.0f / 60);
        EXPECT_EQ(n->getPositionY(), 200);  // (s, 0) never moves vertically
    }
    EXPECT_NE(n->getPositionX(), 100);
    // Stopped early with restore: back where it started.
    CCShake* again = CCShake::createWithDuration(1.0f, 3, 3);
    // Set after creation, because initialisation clears the flag.
    again->restoreOnStop = true;
    // Placed before the action is added, so that (10, 10) is the position the shake starts from
    // and has to return to.
    n->setPosition(10, 10);
    manager->addAction(again, n, false);
    manager->update(0.016f);
    manager->update(0.016f);
    manager->removeAction(again);
    EXPECT_EQ(n->getPosition(), engine::Point(10, 10));
    // Without restore the last offset stays; initialisation clears the flag.
    again->initWithDuration(1.0f, 3, 3);
    EXPECT_FALSE(again->restoreOnStop);
    manager->addAction(again, n, false);
    manager->update(0.016f);
    manager->update(0.016f);
    manager->removeAction(again);
    EXPECT_NE(n->getPosition(), engine::Point(10, 10));
}

TEST_F(AppTest, RemoveSelfAtLastRemovesWhenTheInnerActionEnds) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Node* flash = engine::Node::create();
    // Being removed from the scene could otherwise destroy the node, and the checks below still
    // read it.
    engine::RefPtr<engine::Node> keepFlash(flash);  // its parent lets go when it is removed
    scene->addChild(flash);
    // Never ends by itself, so a count of 0 running actions later proves that the removal also
    // cleaned up actions other than the wrapper.
    auto* other = engine::RepeatForever::create(engine::RotateBy::create(1, 90));
    flash->runAction(other);
    // A zero-length inner action removes the target on the first step, with cleanup.
    flash->runAction(CCRemoveSelfAtLast::create(engine::DelayTime::create(0), true));
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(flash->getParent(), nullptr);
    EXPECT_EQ(flash->getNumberOfRunningActions(), 0u);

    engine::Node* fade = engine::Node::create();
    engine::RefPtr<engine::Node> keepFade(fade);
    scene->addChild(fade);
    auto* inner = engine::FadeOut::create(0.5f);
    auto* wrapped = CCRemoveSelfAtLast::create(inner, true);
    // The wrapper takes its duration from the inner action.
    EXPECT_EQ(wrapped->getDuration(), 0.5f);
    auto* copy = wrapped->clone();
    // The clone is shallow: original and copy hold the same inner action, and with it the same
    // progress.
    EXPECT_EQ(copy->innerAction(), inner);  // wraps the same inner action
    fade->runAction(wrapped);
    // 20 frames are about 0.33 s of the 0.5 s fade, so the node must still be there. The 15 more
    // below bring it to about 0.58 s, past the end.
    for (int i = 0; i < 20; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fade->getParent(), scene);
    for (int i = 0; i < 15; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fade->getParent(), nullptr);
    // The inner action got its final step before the removal, so the fade is complete and not cut
    // short.
    EXPECT_EQ(fade->getOpacity(), 0);
}

TEST_F(AppTest, SoundKeepsTheLatestIdPerEffect) {
    auto recording = std::make_unique<engine::RecordingAudioEngine>();
    // Taken before the move; valid until the shared engine is cleared at the end of the test.
    engine::RecordingAudioEngine* audio = recording.get();
    engine::AudioEngine::setShared(std::move(recording));
    Sound* sound = Sound::getInstance();
    sound->effect(EFFECT_UFO_BEAM, true);
    unsigned first = sound->playingId(EFFECT_UFO_BEAM);
    sound->effect(EFFECT_UFO_BEAM, true);
    unsigned second = sound->playingId(EFFECT_UFO_BEAM);
    // Playing the same effect twice gives two ids, and only the second is kept. A stop therefore
    // reaches the latest one.
    EXPECT_NE(first, second);
    audio->clearCalls();
    sound->stopEffect(EFFECT_UFO_BEAM);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].id, second);
    sound->stopEffect(EFFECT_UFO_BEAM);  // already forgotten: nothing
    sound->stopEffect(EFFECT_CHEER);     // never played: nothing
    EXPECT_EQ(audio->calls().size(), 1u);

    // stopAllSounds leaves the kept ids: a later stop asks for the stale id, then forgets it.
    sound->effect(EFFECT_COIN);
    unsigned coin = sound->playingId(EFFECT_COIN);
    sound->stopAllSounds();
    EXPECT_EQ(sound->playingId(EFFECT_COIN), coin);
    audio->clearCalls();
    sound->stopEffect(EFFECT_COIN);
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].id, coin);
    // 0 stands for no id kept, here after the stop has forgotten the stale one.
    EXPECT_EQ(sound->playingId(EFFECT_COIN), 0u);

    // Pausing with no music pauses only the effects; resuming always asks for the music.
    audio->clearCalls();
    sound->pauseSounds();
    sound->resumeSounds();
    using Op = engine::RecordingAudioEngine::Op;
    EXPECT_EQ(audio->countOf(Op::PAUSE_MUSIC), 0u);
    EXPECT_EQ(audio->countOf(Op::PAUSE_ALL_EFFECTS), 1u);
    EXPECT_EQ(audio->countOf(Op::RESUME_MUSIC), 1u);
    EXPECT_EQ(audio->countOf(Op::RESUME_ALL_EFFECTS), 1u);
    EXPECT_EQ(sound->effectFile(EFFECT_ENTER), "Sounds/enter.ogg");
    EXPECT_EQ(sound->musicFile(SOUND_BGM3), "Sounds/bgm3.ogg");
    engine::AudioEngine::setShared(nullptr);
}

TEST_F(AppTest, LaunchFixesTheDesignSpaceAndBackgroundPausesBoth) {
    auto recording = std::make_unique<engine::RecordingAudioEngine>();
    engine::RecordingAudioEngine* audio = recording.get();
    engine::AudioEngine::setShared(std::move(recording));
    engine::Director* d = engine::Director::getInstance();
    // The frame is taller than the design in proportion: 1080 / 1920 is 0.5625, 640 / 1024 is
    // 0.625. The window size seen by the game must still be exactly the design.
    d->setFrameSize(1080, 1920);
    bool built = false;
    // The delegate is given a function and not a finished scene. The flag shows that launching is
    // what calls it.
    AppDelegate app([&] {
        built = true;
        return engine::Scene::create();
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(built);
    EXPECT_EQ(d->getWinSize(), engine::Size(640, 1024));
    EXPECT_EQ(d->getProjection(), engine::Projection::ThreeD);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    // The launch leaves the scale ratio at 1 although the frame is 1080 wide and the design 640.
    EXPECT_EQ(CCPScaleUtil::ratioX(), 1.0f);
    ASSERT_EQ(engine::FileUtils::shared().searchPaths().size(), 1u);
    EXPECT_EQ(engine::FileUtils::shared().searchPaths()[0], "images/hd");
    audio->clearCalls();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(d->isPaused());
    EXPECT_EQ(audio->countOf(engine::RecordingAudioEngine::Op::PAUSE_ALL_EFFECTS), 1u);
    app.applicationWillEnterForeground();
    EXPECT_FALSE(d->isPaused());
    EXPECT_EQ(audio->countOf(engine::RecordingAudioEngine::Op::RESUME_ALL_EFFECTS), 1u);
    // The launch changed the search paths of the shared FileUtils, and this fixture does not
    // restore them, so the test empties them itself.
    engine::FileUtils::shared().setSearchPaths({});
    engine::AudioEngine::setShared(nullptr);
}

// The Android glue: a launch whose first scene cannot be made is tried again by the next
// surface, and only a launched game is stepped.
TEST_F(AppTest, AFailedLaunchIsTriedAgainByTheNextSurface) {
    engine::Director* d = engine::Director::getInstance();
    int attempts = 0;
    // The factory refers to the local attempts counter, so it is taken out again before the test
    // returns. Its first call yields no scene and the second one does.
    android_app::setFirstSceneFactory(
        [&]() -> engine::Scene* { return ++attempts == 1 ? nullptr : engine::Scene::create(); });
    android_app::onSurfaceReady(720, 1280);
    // After the failed launch no delegate is kept, which is what lets the next surface try again.
    EXPECT_EQ(android_app::appDelegate(), nullptr);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    // Drawing must do nothing while no game is launched. The frame total is noted to show it
    // stands still here and rises by exactly one after the second try.
    const uint64_t frames = d->getTotalFrames();
    android_app::onDrawFrame();
    EXPECT_EQ(d->getTotalFrames(), frames);

    android_app::onSurfaceReady(720, 1280);
    EXPECT_EQ(attempts, 2);
    EXPECT_NE(android_app::appDelegate(), nullptr);
    EXPECT_NE(d->getRunningScene(), nullptr);
    android_app::onDrawFrame();
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
    android_app::onSurfaceReady(720, 1280);  // a new GL context: no second launch
    EXPECT_EQ(attempts, 2);

    android_app::shutDown();
    android_app::setFirstSceneFactory(nullptr);
    engine::FileUtils::shared().setSearchPaths({});
}

TEST_F(AppTest, PortraitAppIsLetterboxedInALandscapeWindow) {
    engine::AudioEngine::setShared(std::make_unique<engine::RecordingAudioEngine>());
    engine::Director* d = engine::Director::getInstance();
    struct Case {
        AppDelegate::Orientation orientation;
        engine::Size design;
    };
    // With the same 1280 x 720 frame, following it gives the landscape design and the fixed
    // orientation the portrait one. Portrait has to come last, because the viewport checks after
    // the loop read what the last launch left in the director.
    for (Case c : {Case{AppDelegate::Orientation::FOLLOW_FRAME, {1024, 640}},
                   Case{AppDelegate::Orientation::PORTRAIT, {640, 1024}}}) {
        d->setFrameSize(1280, 720);
        AppDelegate app([] { return engine::Scene::create(); }, c.orientation);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(d->getWinSize(), c.design);
    }
    // Portrait in 1280 x 720: scaled to the height, centred, bars left and right.
    engine::Rect view = d->getViewportInFrame();
    // The smaller of 1280 / 640 = 2 and 720 / 1024 = 0.703125 wins. The width is then 640 x
    // 0.703125 = 450, and half of the remaining 830 puts the left edge at 415.
    EXPECT_FLOAT_EQ(view.size.height, 720);
    EXPECT_FLOAT_EQ(view.size.width, 450);
    EXPECT_FLOAT_EQ(view.origin.x, 415);
    engine::FileUtils::shared().setSearchPaths({});
    engine::AudioEngine::setShared(nullptr);
}

TEST_F(AppTest, ActionManagerPoolHandsOutTimeScaleOne) {
    ActionManagerPool* pool = ActionManagerPool::create();
    ScalableActionManager* manager = pool->getObject();
    manager->timeScale = 3.0f;
    // Given back with a scale of 3 on purpose: the next user must not inherit it.
    pool->free(manager);
    ScalableActionManager* again = pool->getObject();
    EXPECT_EQ(again, manager);  // reused, last in first out
    EXPECT_EQ(again->timeScale, 1.0f);
    // The scale multiplies the step.
    engine::Node* n = engine::Node::create();
    again->timeScale = 2.0f;
    again->addAction(engine::MoveBy::create(1.0f, {100, 0}), n, false);
    again->update(0);      // starts it
    // 0.25 s at scale 2 is 0.5 s for the action, half of a move by 100 over one second, so the
    // node stands at 50.
    again->update(0.25f);  // half a second of action time
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    again->removeAllActions();
    // getObject() passed its reference to the caller, so a manager that is not given back to the
    // pool has to be released here.
    again->release();
}

TEST_F(AppTest, PausableLayerFreezesTheSubtreeNowNotLater) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    PausableLayer* layer = PausableLayer::create();
    scene->addChild(layer);
    engine::Node* child = engine::Node::create();
    engine::Node* grandchild = engine::Node::create();
    engine::Node* spared = engine::Node::create();
    layer->addChild(child);
    child->addChild(grandchild);
    layer->addChild(spared);
    // Ten seconds is far longer than the few frames of 0.1 s stepped here, so a node that stands
    // still was paused and did not just finish its move.
    grandchild->runAction(engine::MoveBy::create(10, {100, 0}));
    spared->runAction(engine::MoveBy::create(10, {100, 0}));
    auto frame = [] { engine::Director::getInstance()->mainLoop(0.1f); };
    // Two frames, so that both moves are under way before the freeze.
    frame();
    frame();
    // The exception must be listed before the pause. The walk uses the list up, so it has to be
    // filled again for a later pause.
    layer->nodesToLeaveRunning().pushBack(spared);
    layer->pauseAllChildren();
    EXPECT_TRUE(layer->nodesToLeaveRunning().empty());  // emptied by the walk
    float frozenAt = grandchild->getPositionX();
    float sparedAt = spared->getPositionX();
    child->runAction(engine::MoveBy::create(1, {0, 50}));  // started after the freeze: runs
    frame();
    frame();
    // The grandchild hangs below child, so this shows that the walk goes deeper than the layer's
    // direct children.
    EXPECT_EQ(grandchild->getPositionX(), frozenAt);
    EXPECT_GT(spared->getPositionX(), sparedAt);
    EXPECT_GT(child->getPositionY(), 0);
    layer->resumeAllChildren();
    frame();
    EXPECT_GT(grandchild->getPositionX(), frozenAt);
}

TEST(RandomTest, DrawsStayInTheirRangesReachBothEndsAndRepeatWithTheSeed) {
    struct Case {
        int a, b;
    };
    // The map's chunk pick, a spread around zero and a single value.
    const Case cases[] = {{0, 9}, {-100, 100}, {1, 3}, {5, 5}};
    for (const Case& c : cases) {
        engine::seedRandom(11);
        // Each starts at the opposite end, so neither can match its limit unless a draw really
        // reached it. For the single value 5..5 both are right from the start.
        int low = c.b, high = c.a;
        // The widest case has 201 values, so 20000 draws give each about a hundred hits. The fixed
        // seed makes the outcome the same on every run.
        for (int i = 0; i < 20000; ++i) {
            int n = Random::between(c.a, c.b);
            ASSERT_GE(n, c.a);
            ASSERT_LE(n, c.b);
            low = std::min(low, n);
            high = std::max(high, n);
        }
        EXPECT_EQ(low, c.a) << c.a << ".." << c.b;
        EXPECT_EQ(high, c.b) << c.a << ".." << c.b;
    }
    engine::seedRandom(5);
    const double first = Random::unit();
    for (int i = 0; i < 1000; ++i) {
        float f = Random::range(-2.5f, 2.5f);
        ASSERT_GE(f, -2.5f);
        // Unlike between(), whose two ends both occur, range() stops short of its upper end.
        ASSERT_LT(f, 2.5f);
    }
    // A thousand other draws lie in between, so equal values show that seeding resets the whole
    // sequence.
    engine::seedRandom(5);
    EXPECT_EQ(Random::unit(), first);
}
