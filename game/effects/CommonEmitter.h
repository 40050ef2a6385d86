#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/io/Plist.h"

namespace engine {
class ParticleSystem;
}

// Makes the game's particle effects. Parsed particle files are cached by the path exactly as
// the caller gave it, so an effect made many times reads its file once.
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

  private:
    CommonEmitter() = default;
    struct Entry {
        std::shared_ptr<const engine::PlistValue> dictionary;
        std::string folder;  // where the file's textures are looked up first
    };
    engine::ParticleSystem* makeFromFile(const char* path, bool autoRemove);
    std::map<std::string, Entry> _cache;
};
