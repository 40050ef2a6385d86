/*
 * Makes the game's particle effects, reusing three kinds from pools and reading effect files
 * through a dictionary cache. A request goes to takeFrom(), which restarts a system nobody else
 * holds or has makeInto() build one more. Nothing is handed back explicitly: a system is free
 * again once its parent and other users have let go and only the pool's reference remains. The
 * warm functions fill the pools ahead of need. The player's death burst is set up in code and
 * never pooled.
 */
#include "game/effects/CommonEmitter.h"

#include <algorithm>
#include <utility>

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TextureCache.h"

namespace {

constexpr const char* FILE_ENEMY_DEAD = "Particles/EnemyDead.plist";
constexpr const char* FILE_EXPLODING_RING = "Particles/ExplodingRing.plist";
constexpr const char* FILE_STAMP_HIT = "Particles/StampHit.plist";
constexpr const char* FILE_SUPERCOIN = "Particles/Supercoin.plist";

// Pooled effects made as a game starts. Super coins: one on each chunk in view, one on a coin
// being pulled and the craft's.
constexpr size_t WARM_SUPERCOINS = 4;
// Bomb rings: at least this many whatever the round allows.
constexpr size_t WARM_EXPLOSIONS = 8;
// Death puffs before the enemy layer tells how many its factories need (warmEnemyDeaths()).
constexpr size_t WARM_ENEMY_DEADS = 8;

// The player's death burst.
constexpr int DEAD_PARTICLES = 25;
constexpr const char* DEAD_TEXTURE = "stars_grayscale.png";
constexpr float DEAD_SPEED = 160, DEAD_SPEED_VAR = 20;
constexpr float DEAD_RADIAL_ACCEL = 60;
constexpr float DEAD_ANGLE = 90, DEAD_ANGLE_VAR = 360;
constexpr float DEAD_LIFE = 3, DEAD_LIFE_VAR = 1;
constexpr float DEAD_END_SPIN_VAR = 2000;
constexpr float DEAD_START_SIZE = 15;
constexpr engine::Color4F DEAD_START_COLOR{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color4F DEAD_END_COLOR{0.1f, 0.1f, 0.1f, 0.2f};

}  // namespace

// Allocated once and never deleted, so no destructor empties the pools at exit; releasePooled()
// does that on request.
CommonEmitter* CommonEmitter::getInstance() {
    static CommonEmitter* instance = new CommonEmitter();
    return instance;
}

// The flag after each path is auto-removal. Rings and death puffs leave their parent when they
// finish, which is what frees them for reuse; a super coin has to be taken off by its user. The
// enemy death pool plays the StampHit file.
CommonEmitter::CommonEmitter()
    : _supercoins{FILE_SUPERCOIN, false, engine::ParticlePositionType::POSITION_RELATIVE, {}, {}},
      _explosions{FILE_EXPLODING_RING, true, engine::ParticlePositionType::POSITION_FREE, {}, {}},
      _enemyDeads{FILE_STAMP_HIT, true, engine::ParticlePositionType::POSITION_FREE, {}, {}} {}

const engine::PlistValue* CommonEmitter::getEmitterDictionary(const char* path) {
    if (!path) return nullptr;
    auto it = _cache.find(path);
    if (it != _cache.end()) return it->second.dictionary.get();
    std::string full = engine::FileUtils::shared().fullPathForFilename(path);
    if (full.empty()) return nullptr;
    auto dictionary = engine::parsePlistFile(full);
    if (!dictionary) return nullptr;
    // The entry is made only after the file has parsed, so a failure leaves nothing in the cache
    // and the next request tries again. The cache owns the dictionary; callers get a bare pointer.
    Entry& entry = _cache[path];
    entry.dictionary = std::move(dictionary);
    entry.folder = engine::FileUtils::directoryOf(full);
    return entry.dictionary.get();
}

void CommonEmitter::loadAll() {
    for (const char* file :
         {FILE_ENEMY_DEAD, FILE_EXPLODING_RING, FILE_STAMP_HIT, FILE_SUPERCOIN}) {
        getEmitterDictionary(file);
    }
}

bool CommonEmitter::initEmitter(engine::ParticleSystem* system, const char* path) {
    if (!system || !path) return false;
    if (const engine::PlistValue* dictionary = getEmitterDictionary(path)) {
        // A non-null dictionary came out of this entry, so the lookup finds it and adds nothing.
        return system->initWithDictionary(*dictionary, _cache[path].folder);
    }
    // When the cache cannot supply the file, the system gets a try at loading it itself.
    return system->initWithFile(path);
}

engine::ParticleSystem* CommonEmitter::makeFromFile(const char* path, bool autoRemove) {
    // A file that does not load still gives an (empty) emitter, as the callers expect.
    return engine::createVia<engine::ParticleSystem>([&](engine::ParticleSystem* system) {
        initEmitter(system, path);
        system->setAutoRemoveOnFinish(autoRemove);
        return true;
    });
}

// The caller must add the system to a parent or retain it before asking for another: until then
// its count stays 1, and the next call could return the same one.
engine::ParticleSystem* CommonEmitter::takeFrom(Pool& pool) {
    for (const engine::RefPtr<engine::ParticleSystem>& held : pool.systems) {
        // Only the pool holds it: off every parent, and its autorelease has drained.
        if (held->referenceCount() != 1) continue;
        engine::ParticleSystem* s = held.get();
        // Undoes what the last user may have changed, then restarts the emission. A property not
        // reset here carries over, so a user that changes another one needs it added to this list.
        s->stopAllActions();
        s->setVisible(true);
        s->setPosition(engine::Point());
        s->setAnchorPoint(pool.anchor);
        s->setScaleX(pool.scaleX);
        s->setScaleY(pool.scaleY);
        s->setRotation(pool.rotation);
        s->setTag(engine::NODE_TAG_INVALID);
        s->setUserObject(nullptr);
        s->setAutoRemoveOnFinish(pool.autoRemove);
        s->setPositionType(pool.positionType);
        s->resetSystem();
        return s;
    }
    return makeInto(pool);
}

engine::ParticleSystem* CommonEmitter::makeInto(Pool& pool) {
    engine::ParticleSystem* s = makeFromFile(pool.path, pool.autoRemove);
    s->setPositionType(pool.positionType);
    // The first system records the anchor, scale and rotation its file gave it, before any user
    // can change them; takeFrom() restores these on each reuse. After releasePooled() the next
    // system made records them afresh.
    if (pool.systems.empty()) {
        pool.anchor = s->getAnchorPoint();
        pool.scaleX = s->getScaleX();
        pool.scaleY = s->getScaleY();
        pool.rotation = s->getRotation();
    }
    pool.systems.emplace_back(s);
    return s;
}

void CommonEmitter::warmPools(size_t bursts) {
    loadAll();
    // The ring pool takes the larger of its minimum and bursts: 5 gives 8, 20 gives 20. Counts are
    // pool totals, busy systems included, so warming again with the same numbers makes nothing
    // new.
    for (auto [pool, count] : {std::pair{&_supercoins, WARM_SUPERCOINS},
                               std::pair{&_explosions, std::max(WARM_EXPLOSIONS, bursts)},
                               std::pair{&_enemyDeads, WARM_ENEMY_DEADS}}) {
        // Systems made here are only the pool's once the autorelease drains, so make them
        // all first.
        while (pool->systems.size() < count)
            makeInto(*pool);
    }
}

// The argument is a total, not an addition: with 8 puffs already pooled, 20 makes 12 more and 5
// makes none.
void CommonEmitter::warmEnemyDeaths(size_t deaths) {
    while (_enemyDeads.systems.size() < deaths)
        makeInto(_enemyDeads);
}

namespace {

// Adds up each system's particle total, idle or in use. A negative total counts as 0, since the
// cast to size_t would turn it into a huge number.
size_t particlesOf(const std::vector<engine::RefPtr<engine::ParticleSystem>>& systems) {
    size_t particles = 0;
    for (const engine::RefPtr<engine::ParticleSystem>& system : systems)
        particles += static_cast<size_t>(std::max(0, system->getTotalParticles()));
    return particles;
}

}  // namespace

size_t CommonEmitter::pooledParticles() const {
    return particlesOf(_supercoins.systems) + particlesOf(_explosions.systems) +
           particlesOf(_enemyDeads.systems);
}

size_t CommonEmitter::pooledRingParticles() const {
    return particlesOf(_explosions.systems);
}

// Drops only the pools' references: a system still on screen is kept alive by its parent, but it
// no longer returns to a pool.
void CommonEmitter::releasePooled() {
    for (Pool* pool : {&_supercoins, &_explosions, &_enemyDeads})
        pool->systems.clear();
}

engine::ParticleSystem* CommonEmitter::createSupercoinEmitter() {
    return takeFrom(_supercoins);
}

engine::ParticleSystem* CommonEmitter::createExplosionEmitter() {
    return takeFrom(_explosions);
}

engine::ParticleSystem* CommonEmitter::createEnemyDeadEmitter() {
    return takeFrom(_enemyDeads);
}

engine::ParticleSystem* CommonEmitter::createDeadEmitter() {
    float width = engine::Director::getInstance()->getWinSize().width;
    engine::ParticleSystem* s = engine::ParticleSystem::createWithTotalParticles(DEAD_PARTICLES);
    if (!s) return nullptr;
    s->setTexture(engine::TextureCache::shared().addImage(DEAD_TEXTURE));
    s->setDuration(-1);
    s->setEmitterMode(engine::ParticleEmitterMode::EMITTER_GRAVITY);
    s->setGravity({0, 0});
    s->setSpeed(DEAD_SPEED);
    s->setSpeedVar(DEAD_SPEED_VAR);
    s->setRadialAccel(DEAD_RADIAL_ACCEL);
    s->setRadialAccelVar(0);
    // The window's width serves as both the sideways acceleration and the end size, so the burst
    // grows with the screen: at 640 wide, particles swell from 15 to 640.
    s->setTangentialAccel(width);
    s->setTangentialAccelVar(0);
    s->setAngle(DEAD_ANGLE);
    s->setAngleVar(DEAD_ANGLE_VAR);
    s->setLife(DEAD_LIFE);
    s->setLifeVar(DEAD_LIFE_VAR);
    s->setStartSpin(0);
    s->setStartSpinVar(0);
    s->setEndSpin(0);
    // Particles start upright and end up to 2000 degrees round either way, about five and a half
    // turns, so they spin in both directions at different rates.
    s->setEndSpinVar(DEAD_END_SPIN_VAR);
    s->setStartColor(DEAD_START_COLOR);
    s->setStartColorVar(DEAD_START_COLOR);
    s->setEndColor(DEAD_END_COLOR);
    s->setEndColorVar(DEAD_END_COLOR);
    s->setStartSize(DEAD_START_SIZE);
    s->setStartSizeVar(0);
    s->setEndSize(width);
    // 25 / 3 is about 8.3 a second; with a mean life of 3 s that keeps roughly the full 25
    // particles alive.
    s->setEmissionRate(static_cast<float>(DEAD_PARTICLES) / DEAD_LIFE);
    s->setBlendFunc(engine::BlendMode::Alpha);
    s->setAutoRemoveOnFinish(true);
    return s;
}
