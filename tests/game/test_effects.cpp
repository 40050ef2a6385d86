// The particle maker's cache: keyed by the path as given, and a failed file is tried again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RecordingDevice.h"
#include "game/effects/CommonEmitter.h"

namespace fs = std::filesystem;

namespace {

// A small system that is enough for the makers. The tests never write dot.png, so the makers also
// have to cope with a texture that is not in the root.
const char* SMALL_SYSTEM = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>12</integer>
<key>duration</key><real>0.5</real>
<key>particleLifespan</key><real>0.25</real>
<key>emitterType</key><integer>0</integer>
<key>speed</key><real>50</real>
<key>textureFileName</key><string>dot.png</string>
</dict></plist>)";

class EmitterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("saucer-emitter-" + std::to_string(::getpid()));
        fs::create_directories(root / "Particles");
        // The file utilities are shared by the process, so the old root is kept and put back for
        // the tests that follow.
        oldRoot = engine::FileUtils::shared().resourceRoot();
        engine::FileUtils::shared().setResourceRoot(root.string());
        engine::Director::getInstance()->setDesignResolutionSize(640, 1024);
        engine::Director::getInstance()->setRenderDevice(&device);
        // Textures take their device from a static setting, which points here to a member of the
        // fixture.
        engine::Texture2D::setDevice(&device);
    }
    void TearDown() override {
        // The maker outlives the test, so its pooled effects are released first, then what the
        // autorelease pool still holds, all while the device member exists.
        CommonEmitter::getInstance()->releasePooled();
        engine::AutoreleasePool::shared().drain();
        engine::Director::purge();
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it. The Particles directory comes from SetUp.
    void write(const std::string& name, const char* text) { std::ofstream(root / name) << text; }
    fs::path root;
    std::string oldRoot;
    engine::RecordingDevice device;
};

}  // namespace

TEST_F(EmitterTest, CachesByPathAsGivenAndRetriesFailures) {
    CommonEmitter* e = CommonEmitter::getInstance();
    // The maker is shared, and its cache may already hold entries from other tests, so sizes are
    // compared with this one.
    size_t before = e->cacheSize();
    EXPECT_EQ(e->getEmitterDictionary("Particles/Late.plist"), nullptr);  // not there yet
    // A failure is not remembered; a stored null would block the second try below.
    EXPECT_EQ(e->cacheSize(), before);
    write("Particles/Late.plist", SMALL_SYSTEM);
    const engine::PlistValue* late = e->getEmitterDictionary("Particles/Late.plist");
    ASSERT_NE(late, nullptr);  // tried again and cached
    // The same pointer means the answer came from the cache and was not parsed anew.
    EXPECT_EQ(e->getEmitterDictionary("Particles/Late.plist"), late);
    // The same file under another spelling is a second entry.
    const engine::PlistValue* other = e->getEmitterDictionary("Particles/./Late.plist");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, late);
    // One entry for each spelling; the failed first try added none.
    EXPECT_EQ(e->cacheSize(), before + 2);
    // Once cached, the file is not read again.
    fs::remove(root / "Particles/Late.plist");
    // With the file gone, only the cache can still give this answer.
    EXPECT_EQ(e->getEmitterDictionary("Particles/Late.plist"), late);
}

TEST_F(EmitterTest, MakersWorkBeforeLoadAllAndSetTheirModes) {
    // Only the files for the enemy and coin effects are written. The third maker,
    // createDeadEmitter, gets no file and must still return a system.
    write("Particles/StampHit.plist", SMALL_SYSTEM);
    write("Particles/Supercoin.plist", SMALL_SYSTEM);
    CommonEmitter* e = CommonEmitter::getInstance();
    engine::ParticleSystem* puff = e->createEnemyDeadEmitter();
    ASSERT_NE(puff, nullptr);
    // A puff removes itself when it ends, while the coin's sparkle stays and moves with its node.
    EXPECT_TRUE(puff->isAutoRemoveOnFinish());
    EXPECT_NE(e->getEmitterDictionary("Particles/StampHit.plist"), nullptr);
    engine::ParticleSystem* sparkle = e->createSupercoinEmitter();
    EXPECT_FALSE(sparkle->isAutoRemoveOnFinish());
    EXPECT_EQ(sparkle->getPositionType(), engine::ParticlePositionType::POSITION_RELATIVE);
    engine::ParticleSystem* dead = e->createDeadEmitter();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->getTotalParticles(), 25);
    // 25 particles spread over 3 seconds, about 8.33 a second.
    EXPECT_FLOAT_EQ(dead->getEmissionRate(), 25.0f / 3.0f);
    // Equal to the design width set in SetUp.
    EXPECT_FLOAT_EQ(dead->getEndSize(), 640);
}

TEST_F(EmitterTest, APooledEffectComesBackLookingNewOnlyOnceNobodyHoldsIt) {
    write("Particles/ExplodingRing.plist", SMALL_SYSTEM);
    CommonEmitter* e = CommonEmitter::getInstance();
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    engine::ParticleSystem* ring = e->createExplosionEmitter();
    ASSERT_NE(ring, nullptr);
    // Read before anything is changed, so the later check needs no fixed default.
    const engine::Point anchor = ring->getAnchorPoint();
    // Used as a burst uses it: scaled, moved, another mode, on a parent.
    ring->setScale(0.5f);
    // This line and the ones around it change every property compared at the end; one that is not
    // reset would show there.
    ring->setPosition(30, 40);
    ring->setAnchorPoint({0, 0});
    ring->setTag(7);
    ring->setAutoRemoveOnFinish(false);
    ring->setPositionType(engine::ParticlePositionType::POSITION_RELATIVE);
    parent->addChild(ring);
    // Drops the pending release, so on the test's side only the parent still holds the ring.
    engine::AutoreleasePool::shared().drain();
    // Still on show: another burst gets its own.
    engine::ParticleSystem* second = e->createExplosionEmitter();
    EXPECT_NE(second, ring);
    // The parent was the last user. The drain after it also clears anything still waiting for
    // release.
    parent->removeChild(ring, true);
    engine::AutoreleasePool::shared().drain();
    // Let go by everyone: it serves again, as a new one would look.
    engine::ParticleSystem* again = e->createExplosionEmitter();
    // The test holds no reference to the second effect either, yet the first one made is expected
    // back.
    ASSERT_EQ(again, ring);
    EXPECT_FLOAT_EQ(again->getScaleX(), 1);
    EXPECT_FLOAT_EQ(again->getScaleY(), 1);
    EXPECT_EQ(again->getPosition(), engine::Point());
    EXPECT_EQ(again->getAnchorPoint(), anchor);
    EXPECT_EQ(again->getTag(), engine::NODE_TAG_INVALID);
    EXPECT_TRUE(again->isAutoRemoveOnFinish());
    EXPECT_EQ(again->getPositionType(), engine::ParticlePositionType::POSITION_FREE);
    // A reused system must be running again, not left in the state in which it was let go.
    EXPECT_TRUE(again->isActive());
}
