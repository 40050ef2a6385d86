#pragma once

#include <map>
#include <string>

// Short effects, by what plays them.
enum EffectName {
    EFFECT_COIN = 0,
    EFFECT_DAMAGE = 1,
    EFFECT_ENEMY_DAMAGE = 2,
    EFFECT_FLASH = 3,
    EFFECT_GAMEOVER = 4,
    EFFECT_BOMB = 5,
    EFFECT_ONEUP = 6,
    EFFECT_ENEMY_DEAD = 7,
    EFFECT_SHOT_BOMB = 8,
    EFFECT_UFO_BEAM = 9,
    EFFECT_BOMB_GET = 10,
    EFFECT_CHEER = 11,
    EFFECT_ENTER = 12,
};

// Background music tracks.
enum SoundName {
    SOUND_MANY_COINS = 0,
    SOUND_BGM3 = 1,
};

// The one place the game plays sound through. It remembers the latest id of each effect so a
// looped effect (the beam) can be stopped by name.
class Sound final {
  public:
    static Sound* getInstance();

    // Preloads every effect, then every music track (cheap once loaded).
    void loadAllSounds();
    // Plays an effect and keeps its id, replacing the one kept before.
    void effect(EffectName name, bool loop);
    void effect(EffectName name) { effect(name, false); }
    // Stops the latest play of an effect, if one is kept, and forgets it.
    void stopEffect(EffectName name);
    // Plays a music track, looping.
    void bgm(SoundName name);
    // Stops every effect, then the music; the kept ids stay.
    void stopAllSounds();
    // Pauses the music if it plays, then every effect.
    void pauseSounds();
    // Resumes the music, then every effect.
    void resumeSounds();

    // The file of an effect or track ("" for a value outside the tables).
    const std::string& effectFile(EffectName name) const;
    const std::string& musicFile(SoundName name) const;
    // The kept id of an effect's latest play (0 when none is kept).
    unsigned playingId(EffectName name) const;
    size_t playingCount() const;

  private:
    Sound();
    std::map<int, std::string> _effectFiles;
    std::map<int, unsigned> _playing;
    std::map<int, std::string> _musicFiles;
};
