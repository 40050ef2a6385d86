#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/io/Plist.h"
#include "engine/nodes/ParticleSystem.h"

// Makes the game's particle effects. Parsed particle files are cached by the path exactly as
// the caller gave it, so an effect made many times reads its file once. The effects made from
// files are pooled: one nobody holds any more comes back as new, so a warm game makes none.
class CommonEmitter final {
  public:
    static CommonEmitter* getInstance();

    // The cached dictionary of path, parsing the file on a miss; null (nothing cached) when the
    // file cannot be read, so the next call tries again.
    const engine::PlistValue* getEmitterDictionary(const char* path);
    // Fills the cache with the four particle files the game uses during play.
    void loadAll();
    // Initialises a new system from the cached dictionary of path, else from the file itself.
    bool initEmitter(engine::ParticleSystem* system, const char* path);

    // An endless sparkle around a super coin (stays when finished, relative positions).
    engine::ParticleSystem* createSupercoinEmitter();
    // A bomb burst's ring (removes itself when finished).
    engine::ParticleSystem* createExplosionEmitter();
    // An enemy's death puff (removes itself when finished).
    engine::ParticleSystem* createEnemyDeadEmitter();
    // The player's death burst, built in code.
    engine::ParticleSystem* createDeadEmitter();

    size_t cacheSize() const { return _cache.size(); }
    // Reads the particle files and makes as many of each pooled effect as play can have at
    // once, so that play makes none: `bursts` is the most bomb bursts at once (each shows a
    // ring).
    void warmPools(size_t bursts);
    // Makes enemy death puffs until `deaths` are pooled (the enemy layer knows how many its
    // factories can show at once).
    void warmEnemyDeaths(size_t deaths);
    // Particles the pooled effects can show at once, all of them at their fullest.
    size_t pooledParticles() const;
    // The same for the bomb bursts' rings alone.
    size_t pooledRingParticles() const;
    // Lets go of the pooled effects (a game that ends, a test that changes device).
    void releasePooled();

  private:
    CommonEmitter();
    struct Entry {
        std::shared_ptr<const engine::PlistValue> dictionary;
        std::string folder;  // where the file's textures are looked up first
    };
    // The systems of one file and how a new one of them looks.
    struct Pool {
        const char* path;
        bool autoRemove;
        engine::ParticlePositionType positionType;
        std::vector<engine::RefPtr<engine::ParticleSystem>> systems;
        engine::Point anchor;  // as the file gives them, taken from the first system made
        float scaleX = 1, scaleY = 1, rotation = 0;
    };
    engine::ParticleSystem* makeFromFile(const char* path, bool autoRemove);
    // A system of the pool that nobody holds, looking as a new one would; else a new one.
    engine::ParticleSystem* takeFrom(Pool& pool);
    // A new system of the pool's file, kept in the pool.
    engine::ParticleSystem* makeInto(Pool& pool);
    std::map<std::string, Entry> _cache;
    Pool _supercoins, _explosions, _enemyDeads;
};
