// Particle systems: file loading, emission, motion, position types, drawing and batching.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/Codec.h"
#include "engine/nodes/ParticleBatchNode.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "test_io_support.h"

using namespace engine;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// std::to_string prints a float with six decimals, so 0.25f is written as 0.250000. Anything finer
// than a millionth would be lost on the way into the file.
std::string real(float v) {
    return "<real>" + std::to_string(v) + "</real>";
}
std::string integer(int v) {
    return "<integer>" + std::to_string(v) + "</integer>";
}
// The text goes in as it is, with no XML escaping, so a value holding an ampersand or a less-than
// sign would make the file malformed.
std::string str(const std::string& s) {
    return "<string>" + s + "</string>";
}

// A particle property list with the given entries.
std::string plistText(const Entries& entries) {
    // Values arrive already wrapped in their element by real(), integer() or str(), or written out
    // by hand, which lets a test give a key an unusual element type. Entries are written in the
    // order given and a repeated key is written twice, so a test that wants another value for a
    // key replaces the entry instead of appending one.
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        out += "  <key>" + key + "</key>" + value + "\n";
    return out + "</dict>\n</plist>\n";
}

// A still, long-lived emitter: 16 particles over 2 s of life, so 8 per second.
Entries stillEmitter() {
    // The order counts: FinishedSystemRemovesItselfOnlyWithAutoRemove overwrites entry 1 (the
    // lifespan) and entry 2 (the duration) by index. There is no emissionRate key, so the rate
    // comes from 16 / 2 = 8 per second, which the emission test relies on.
    return {{"maxParticles", integer(16)},    {"particleLifespan", real(2)},
            {"duration", real(-1)},           {"startParticleSize", real(4)},
            {"finishParticleSize", real(-1)}, {"startColorAlpha", real(1)},
            {"finishColorAlpha", real(1)}};
}

// The centres of the quads of every recorded draw call.
std::vector<Point> quadCentres(const RecordingDevice& device) {
    std::vector<Point> out;
    for (const auto& cmd : device.commands()) {
        // Vertices are taken in fours, so the result is meaningful just for draws made of quads; a
        // recorded triangle would shift the grouping of what follows it. The centre is the mean of
        // the corners: (0, 0), (2, 0), (0, 2) and (2, 2) sum to (4, 4), and a quarter of that is
        // (1, 1). Fewer than four vertices left at the end are skipped.
        for (size_t q = 0; q + 3 < cmd.vertices.size(); q += 4) {
            Point c;
            for (size_t k = 0; k < 4; ++k)
                c += Point(cmd.vertices[q + k].x, cmd.vertices[q + k].y);
            out.push_back(c * 0.25f);
        }
    }
    return out;
}

// Gives each test a recording device in place of a real one, a director running an empty scene,
// and a temporary directory for its files. The usual path is writePlist() or burst() to get a
// system, update() with chosen time steps to move it, then render() to read where the particles
// are drawn.
class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the director and the scene are made, so a texture created from here on finds
        // a device.
        Texture2D::setDevice(&device);
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(640, 1024);
        scene = Scene::create();
        d->runWithScene(scene);
        // A fixed seed makes emission repeat from run to run, whatever tests ran before.
        engine::seedRandom(1234);
    }
    // Runs from the users down to what they use: the director goes first, then the cached
    // textures, then the objects waiting in the autorelease pool. The device is unset last, so
    // that a texture released by the earlier steps still has one.
    void TearDown() override {
        Director::purge();
        TextureCache::shared().removeAll();
        AutoreleasePool::shared().drain();
        Texture2D::setDevice(nullptr);
    }

    // Writes the description into the test's directory and returns its path. A test that needs two
    // descriptions at once must give them different names, since both calls would otherwise write
    // the same path.
    std::string writePlist(const Entries& entries, const std::string& name = "fx.plist") {
        iotest::writeAll(dir.file(name), plistText(entries));
        return dir.file(name);
    }

    // Draws root as the director would; returns the quad centres (world points).
    std::vector<Point> render(Node* root) {
        // Starts a new recording. Several tests call render() more than once and expect a single
        // centre each time, so draws of an earlier call must not remain.
        device.beginFrame();
        // No screen size is set on this renderer, so quads off the screen are recorded too. The
        // mirrored case below needs this: its particle ends at y = -10.
        Renderer renderer(&device);
        root->visit(renderer, AffineTransform::identity());
        // The renderer holds quads back to merge them; until the flush the device has not received
        // the last run and quadCentres() would miss it.
        renderer.flush();
        return quadCentres(device);
    }

    // A code-built gravity emitter of n particles that live long, emitted as fast as allowed.
    ParticleSystem* burst(int n) {
        // At 1000 per second one particle needs 1 ms and fifty need 50 ms, so a short update fills
        // the system. A life of 100 s outlasts the time that the tests play, so no particle dies
        // midway. Nothing is emitted here: the caller sets the rest up first and the first
        // update() gives birth.
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(n);
        p->setLife(100);
        p->setEmissionRate(1000);
        p->setStartSize(2);
        p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        return p;
    }

    RecordingDevice device;
    iotest::TempDir dir;
    Scene* scene = nullptr;
};

// Loads one description full of unusual element types and a second one that sets keys the first
// leaves out. Together they show both sides of a default: what is used when a key is absent and
// that a given value wins over it.
TEST_F(ParticleTest, FileKeysAreReadWhateverTheirElementType) {
    Entries e = stillEmitter();
    e.push_back({"angle", integer(90)});         // integer where real is usual
    e.push_back({"speed", "<real></real>"});     // empty element reads as 0
    e.push_back({"gravityy", str("-30")});       // numeric string
    e.push_back({"startColorRed", real(1.5f)});  // clamped to 1
    e.push_back({"blendFuncSource", integer(770)});
    e.push_back({"blendFuncDestination", integer(1)});
    e.push_back({"sourcePositionx", real(12)});
    e.push_back({"rotationIsDir", "<true/>"});
    // No property answers to this key; it must simply not make the load fail.
    e.push_back({"configName", str("ignored")});
    ParticleSystem* p = ParticleSystem::create(writePlist(e));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 16);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 8);  // no emissionRate key: total / life
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_FLOAT_EQ(p->getSpeed(), 0);
    EXPECT_FLOAT_EQ(p->getGravity().y, -30);
    EXPECT_FLOAT_EQ(p->getStartColor().r, 1);
    // 770 with 1 is the pair the blend table in the next test maps to Additive.
    EXPECT_TRUE(p->isBlendAdditive());
    EXPECT_FLOAT_EQ(p->getPositionX(), 12);
    EXPECT_TRUE(p->getRotationIsDir());
    // The -1 written by stillEmitter() has to come back as the constant for endless emission.
    EXPECT_FLOAT_EQ(p->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(p->getEmitterMode(), ParticleEmitterMode::EMITTER_GRAVITY);
    EXPECT_FALSE(p->isYCoordFlipped());

    // Here the explicit rate of 3 must win over the derived 16 / 2 = 8, emitterType 1 selects
    // radius mode where its absence gave gravity mode, and a yCoordFlipped of -1 counts as
    // flipped.
    Entries withRate = stillEmitter();
    withRate.push_back({"emissionRate", real(3)});
    withRate.push_back({"emitterType", real(1)});
    withRate.push_back({"yCoordFlipped", integer(-1)});
    ParticleSystem* q = ParticleSystem::create(writePlist(withRate, "rate.plist"));
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->getEmissionRate(), 3);
    EXPECT_EQ(q->getEmitterMode(), ParticleEmitterMode::EMITTER_RADIUS);
    EXPECT_TRUE(q->isYCoordFlipped());
}

// The mode depends on both factors: source 770 gives Alpha with destination 771 but Additive with
// 1. The last pair, 772 and 773, is expected to give Alpha like the plain 770 and 771.
TEST(ParticleBlend, GlFactorsMapToBlendModes) {
    const struct {
        int src, dst;
        BlendMode expected;
    } cases[] = {
        {770, 771, BlendMode::Alpha}, {770, 1, BlendMode::Additive}, {1, 1, BlendMode::Additive},
        {1, 771, BlendMode::Alpha},   {774, 0, BlendMode::Multiply}, {0, 768, BlendMode::Multiply},
        {772, 773, BlendMode::Alpha},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParticleSystem::blendModeForGlFactors(c.src, c.dst), c.expected)
            << c.src << "/" << c.dst;
    }
}

// The first two cases fail as XML: half a valid file leaves elements open, and the garbage never
// was XML. The other two parse well but lack what a particle system needs, a dictionary at the
// root or a particle count. All four must give null and an error that names the file.
TEST_F(ParticleTest, BrokenFilesGiveNullAndALogLineNamingThem) {
    const std::string valid = plistText(stillEmitter());
    const struct {
        const char* name;
        std::string content;
        const char* problem;  // expected somewhere in the log
    } cases[] = {
        {"truncated.plist", valid.substr(0, valid.size() / 2), "truncated.plist"},
        {"garbage.plist", "not xml at all <<<", "garbage.plist"},
        {"array.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><real>1</real></array></plist>",
         "no particle dictionary"},
        {"nocount.plist", plistText({{"particleLifespan", real(1)}}), "maxParticles"},
    };
    for (const auto& c : cases) {
        iotest::writeAll(dir.file(c.name), c.content);
        // A new capture for each case, so a line logged for an earlier file cannot satisfy the
        // checks for this one.
        iotest::LogCapture log;
        EXPECT_EQ(ParticleSystem::create(dir.file(c.name)), nullptr) << c.name;
        // The lines are joined before searching because the file name and the problem may be
        // logged on separate lines.
        std::string all;
        for (const std::string& line : log.lines(LogLevel::Error))
            all += line + "\n";
        EXPECT_NE(all.find(c.name), std::string::npos) << all;
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
    iotest::LogCapture log;
    EXPECT_EQ(ParticleSystem::create(dir.file("missing.plist")), nullptr);
    // Must stop the test when nothing was logged, since the next line reads the first entry.
    ASSERT_FALSE(log.lines(LogLevel::Error).empty());
    EXPECT_NE(log.lines(LogLevel::Error)[0].find("missing.plist"), std::string::npos);
}

TEST_F(ParticleTest, EmitsAtTheRateUntilFullAndParticlesDieAtTheirLife) {
    ParticleSystem* p = ParticleSystem::create(writePlist(stillEmitter()));
    ASSERT_NE(p, nullptr);
    // 8 per second, 1/8 s frames: one particle a frame until 16 live; each lives 2 s.
    const float dt = 0.125f;
    // 8 per second times 0.125 s is exactly one birth a frame, and 0.125 has an exact binary form,
    // so the sums do not drift. The sixteenth frame reaches the limit of 16 just as the first
    // particle nears its 2 s.
    for (int frame = 1; frame <= 16; ++frame) {
        p->update(dt);
        ASSERT_EQ(p->getParticleCount(), frame) << "frame " << frame;
    }
    // Full; from now on every frame one dies of age and one is born.
    for (int frame = 0; frame < 8; ++frame) {
        p->update(dt);
        EXPECT_EQ(p->getParticleCount(), 16);
    }
    // Stopping ends the births but leaves the live particles to age. They were born one frame
    // apart, so they also die one frame apart: 15 are left after the first update and none after
    // the sixteenth.
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    for (int frame = 1; frame <= 16; ++frame) {
        p->update(dt);
        EXPECT_EQ(p->getParticleCount(), 16 - frame) << "frame " << frame;
    }
    // A reset drops the particles at once and starts emission again. Exactly one birth in the next
    // frame shows that no emission time is carried over from before.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    p->update(dt);
    EXPECT_EQ(p->getParticleCount(), 1);
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfOnlyWithAutoRemove) {
    Entries e = stillEmitter();
    // Entries 1 and 2 of stillEmitter() are the lifespan and the duration. The rate is then given
    // outright, because the derived one would rise to 16 / 0.5 = 32 per second.
    e[1] = {"particleLifespan", real(0.5f)};
    e[2] = {"duration", real(0.25f)};
    e.push_back({"emissionRate", real(8)});
    const std::string path = writePlist(e);
    // Both systems come from the same file and differ just in the auto-remove flag, so staying is
    // the control for removing.
    ParticleSystem* removing = ParticleSystem::create(path);
    ParticleSystem* staying = ParticleSystem::create(path);
    ASSERT_TRUE(removing && staying);
    removing->setAutoRemoveOnFinish(true);
    scene->addChild(removing);
    scene->addChild(staying);
    Director* d = Director::getInstance();
    d->mainLoop(0.125f);  // the scheduler's first frame
    d->mainLoop(0.125f);
    d->mainLoop(0.125f);
    // The particles live 0.5 s, so they outlast the emission and removing is still in the scene
    // here. This is the last use of that pointer: once the scene lets the system go it may be
    // destroyed, and the later checks go through scene and staying.
    EXPECT_FALSE(removing->isActive());  // 0.25 s of emission: two particles
    EXPECT_EQ(staying->getParticleCount(), 2);
    // Another 8 * 0.125 = 1 s, well past the 0.5 s life of the last particle.
    for (int i = 0; i < 8; ++i)
        d->mainLoop(0.125f);
    EXPECT_EQ(staying->getParticleCount(), 0);
    EXPECT_EQ(staying->getParent(), scene);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], staying);
}

TEST_F(ParticleTest, AccelerationsPushTheWaysTheyShould) {
    // One particle leaving the origin along +x at 10 points/s; after 1 s where is it?
    struct Case {
        const char* name;
        Point gravity;
        float radial, tangential;
        std::function<void(Point)> check;
    };
    const float plainX = 10;  // no acceleration: x = speed * t
    // The bounds leave room for the stepwise motion. Gravity of -50 gives about -50 / 2 = -25
    // after 1 s, below -20. A radial push of 40 adds about 20 to x, giving 30, and a pull of -5
    // takes off about 2.5, giving 7.5, below 9.
    const Case cases[] = {
        {"none", {}, 0, 0, [&](Point p) { EXPECT_NEAR(p.x, plainX, 0.01f); }},
        {"gravity down", {0, -50}, 0, 0, [](Point p) { EXPECT_LT(p.y, -20); }},
        {"radial out", {}, 40, 0, [&](Point p) { EXPECT_GT(p.x, plainX + 10); }},
        {"radial in", {}, -5, 0, [&](Point p) { EXPECT_LT(p.x, plainX - 1); }},
        {"tangential ccw", {}, 0, 40, [](Point p) { EXPECT_GT(p.y, 5); }},
        {"tangential cw", {}, 0, -40, [](Point p) { EXPECT_LT(p.y, -5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* p = burst(1);
        p->setSpeed(10);
        p->setAngle(0);
        p->setGravity(c.gravity);
        p->setRadialAccel(c.radial);
        p->setTangentialAccel(c.tangential);
        p->setPositionType(ParticlePositionType::POSITION_GROUPED);
        p->update(0.01f);  // born at the origin
        // The update that gives birth does not move the particle, so these 100 steps of 0.01 s are
        // its whole 1 s of motion.
        for (int i = 0; i < 100; ++i)
            p->update(0.01f);
        ASSERT_EQ(p->getParticleCount(), 1);
        std::vector<Point> centres = render(p);
        ASSERT_EQ(centres.size(), 1u);
        c.check(centres[0]);
    }
}

// The radius goes from 100 to 50 over a life of 2 s, so after 1 s it is 75. At 90 degrees per
// second the particle has by then turned from +x to +y, which puts it at (0, 75).
TEST_F(ParticleTest, RadiusModeCirclesFromStartToEndRadius) {
    ParticleSystem* p = burst(1);
    p->setEmitterMode(ParticleEmitterMode::EMITTER_RADIUS);
    p->setLife(2);
    p->setStartRadius(100);
    p->setEndRadius(50);
    p->setRotatePerSecond(90);
    p->setAngle(0);
    p->setPositionType(ParticlePositionType::POSITION_GROUPED);
    // Half a second passes but the particle is just born: it must be drawn at the start radius and
    // angle, not already moved on.
    p->update(0.5f);
    std::vector<Point> at0 = render(p);
    ASSERT_EQ(at0.size(), 1u);
    EXPECT_NEAR(at0[0].x, 100, 0.01f);
    EXPECT_NEAR(at0[0].y, 0, 0.01f);
    p->update(1.0f);  // 90 degrees on, halfway to the end radius
    std::vector<Point> at1 = render(p);
    ASSERT_EQ(at1.size(), 1u);
    EXPECT_NEAR(at1[0].x, 0, 0.01f);
    EXPECT_NEAR(at1[0].y, 75, 0.01f);
}

TEST_F(ParticleTest, EffectAuthoredYDownIsDrawnMirrored) {
    for (bool flipped : {false, true}) {
        ParticleSystem* p = burst(1);
        p->setYCoordFlipped(flipped);
        p->setPositionType(ParticlePositionType::POSITION_GROUPED);
        p->setSpeed(10);
        p->setAngle(90);
        // This step just gives birth. The next one moves the particle 10 points/s * 1 s along
        // angle 90, to y = 10, or to -10 when flipped.
        p->update(0.5f);
        p->update(1.0f);
        std::vector<Point> centres = render(p);
        ASSERT_EQ(centres.size(), 1u);
        EXPECT_NEAR(centres[0].y, flipped ? -10 : 10, 1e-3f);
        // The image is mirrored too: the bottom-left corner shows the image's top row.
        EXPECT_FLOAT_EQ(device.commands()[0].vertices[0].v, flipped ? 0 : 1);
    }
}

TEST_F(ParticleTest, PositionTypesDecideWhoParticlesFollow) {
    // A still particle is born at the emitter, at (100, 100) in a parent at (50, 0). Then the
    // emitter moves by (10, 0) and the parent by (0, 20).
    struct Case {
        ParticlePositionType type;
        Point afterEmitterMoves, afterParentMoves;
    };
    // The start is 50 + 100 = 150 in x. A free particle stays at its world point through both
    // moves. A relative one ignores the emitter's move but goes up 20 with the parent. A grouped
    // one takes both, ending at (160, 120). The second column is the state after both moves, not
    // after the parent's alone.
    const Case cases[] = {
        {ParticlePositionType::POSITION_FREE, {150, 100}, {150, 100}},
        {ParticlePositionType::POSITION_RELATIVE, {150, 100}, {150, 120}},
        {ParticlePositionType::POSITION_GROUPED, {160, 100}, {160, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* parent = Node::create();
        parent->setPosition(50, 0);
        ParticleSystem* p = burst(1);
        p->setPositionType(c.type);
        p->setPosition(100, 100);
        parent->addChild(p);
        p->update(0.01f);
        ASSERT_EQ(p->getParticleCount(), 1);
        // Drawn from the parent, not from the emitter, so that the parent's position enters the
        // transform.
        std::vector<Point> start = render(parent);
        ASSERT_EQ(start.size(), 1u);
        EXPECT_NEAR(start[0].x, 150, 1e-3f);
        EXPECT_NEAR(start[0].y, 100, 1e-3f);

        // No update() runs between the moves and the draws, so the change in place must come from
        // drawing alone.
        p->setPosition(110, 100);
        std::vector<Point> moved = render(parent);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_NEAR(moved[0].x, c.afterEmitterMoves.x, 1e-3f);
        EXPECT_NEAR(moved[0].y, c.afterEmitterMoves.y, 1e-3f);

        parent->setPosition(50, 20);
        std::vector<Point> parentMoved = render(parent);
        ASSERT_EQ(parentMoved.size(), 1u);
        EXPECT_NEAR(parentMoved[0].x, c.afterParentMoves.x, 1e-3f);
        EXPECT_NEAR(parentMoved[0].y, c.afterParentMoves.y, 1e-3f);
    }
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&] {
        // Reseeding inside the lambda is what makes the second run draw the same random numbers;
        // one seed before both runs would let the first use some up.
        engine::seedRandom(99);
        ParticleSystem* p = burst(50);
        p->setSpeed(100);
        p->setSpeedVar(50);
        p->setAngleVar(180);
        p->setPosVar({20, 20});
        p->setTangentialAccelVar(30);
        for (int i = 0; i < 10; ++i)
            p->update(1.0f / 60);
        return render(p);
    };
    std::vector<Point> a = run();
    std::vector<Point> b = run();
    ASSERT_EQ(a.size(), 50u);  // 1000 per second fills it within 1/6 s
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly, not with a tolerance: the same numbers put through the same steps must
    // give the same bits.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
    EXPECT_NE(a[0], a[1]);  // the variances did vary
}

TEST_F(ParticleTest, OneDrawCallPerSystemAndOnePerBatch) {
    // 4 x 4 pixels of 4 bytes each, all opaque white.
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Texture2D* texture = Texture2D::createWithPixels(4, 4, white.data());
    auto makeSystem = [&](float x) {
        ParticleSystem* p = burst(20);
        p->setTexture(texture);
        p->setBlendAdditive(true);
        p->setPosition(x, 0);
        // 0.1 s at 1000 per second would be 100 births, capped at the 20 the system can hold.
        p->update(0.1f);  // more than enough to fill it
        return p;
    };
    ParticleSystem* lone = makeSystem(0);
    ASSERT_EQ(lone->getParticleCount(), 20);
    render(lone);
    ASSERT_EQ(device.commands().size(), 1u);
    // 20 particles with 4 corners each; one command holding all 80 vertices shows that the quads
    // were merged.
    EXPECT_EQ(device.commands()[0].vertices.size(), 80u);
    EXPECT_EQ(device.commands()[0].texture, texture->getName());
    EXPECT_EQ(device.commands()[0].blend, BlendMode::Additive);

    // The game's batch starts without a texture and is given the emitter's.
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(nullptr, 2000);
    batch->setTexture(texture);
    batch->addChild(makeSystem(0));
    batch->addChild(makeSystem(300));
    batch->addChild(Node::create());  // refused: not a particle system
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    // Two systems of 20 quads give 160 vertices in one call. The batch is never told a blend mode
    // here, yet must draw additively like its children.
    std::vector<Point> centres = render(batch);
    ASSERT_EQ(device.commands().size(), 1u);
    EXPECT_EQ(device.commands()[0].vertices.size(), 160u);
    EXPECT_EQ(device.commands()[0].blend, BlendMode::Additive);
    EXPECT_NEAR(centres.back().x, 300, 1e-3f);  // each child drawn under its own transform
}

// Gzip-compresses bytes as the designer tool embeds images.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream s{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapper.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size the output can take, so the single deflate() call with
    // Z_FINISH below can complete without a loop that grows the buffer.
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + 32);
    // zlib may declare its input pointer without const, though deflate() does not write to the
    // input.
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written; the spare
    // ones would otherwise end up in the base64 text.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

TEST_F(ParticleTest, TextureComesFromTheFileBesideThePlistElseFromEmbeddedData) {
    // 3 x 5 is an unusual size, so reading it back shows that this very image was loaded and that
    // its width and height were not swapped.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 5, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    const std::string png = dir.file("spark.png");
    ASSERT_EQ(IMG_SavePNG(surface, png.c_str()), 0);
    SDL_FreeSurface(surface);
    // The same PNG bytes are also packed for embedding: gzip first, then base64, the form that
    // textureImageData holds in the second description.
    const std::string pngBytes = iotest::readAll(png);
    std::vector<uint8_t> bytes(pngBytes.begin(), pngBytes.end());
    std::vector<uint8_t> packed = gzip(bytes);
    const std::string embedded = base64Encode(packed.data(), packed.size());

    Entries onDisk = stillEmitter();
    onDisk.push_back({"textureFileName", str("spark.png")});
    onDisk.push_back({"textureImageData", str("AAAA")});  // ignored: the file exists
    ParticleSystem* a = ParticleSystem::create(writePlist(onDisk, "disk.plist"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 3);
    EXPECT_FALSE(a->getTexture()->isPlaceholder());

    // The named file does not exist, so the loader has to fall back on the embedded image.
    Entries inData = stillEmitter();
    inData.push_back({"textureFileName", str("not_on_disk.png")});
    inData.push_back({"textureImageData", str(embedded)});
    ParticleSystem* b = ParticleSystem::create(writePlist(inData, "data.plist"));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(b->getTexture()->getPixelsWide(), 3);
    EXPECT_EQ(b->getTexture()->getPixelsHigh(), 5);
    // A second system from the same description shares the decoded image.
    ParticleSystem* c = ParticleSystem::create(dir.file("data.plist"));
    ASSERT_NE(c, nullptr);
    // The same texture object, not just an equal picture: the second load must not decode the data
    // again into a new one.
    EXPECT_EQ(c->getTexture(), b->getTexture());

    Entries badData = stillEmitter();
    badData.push_back({"textureFileName", str("gone.png")});
    badData.push_back({"textureImageData", str("H4sI")});  // a cut gzip header
    iotest::LogCapture log;
    // With neither a file nor usable data the system is still created, but the failure must show
    // twice: as a placeholder texture and as an error in the log.
    ParticleSystem* d = ParticleSystem::create(writePlist(badData, "bad.plist"));
    ASSERT_NE(d, nullptr);  // still usable: a visible placeholder
    ASSERT_NE(d->getTexture(), nullptr);
    EXPECT_TRUE(d->getTexture()->isPlaceholder());
    EXPECT_FALSE(log.lines(LogLevel::Error).empty());
}

}  // namespace
