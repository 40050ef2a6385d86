#pragma once

#include <cstdint>
#include <deque>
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
    // Settings keys of the player's levels (0..100 %, default 100) and of mute (0 or 1).
    static constexpr const char* KEY_MUSIC_VOLUME = "musicVolume";
    static constexpr const char* KEY_EFFECTS_VOLUME = "effectsVolume";
    static constexpr const char* KEY_MUTED = "muted";
    static constexpr int FULL_VOLUME = 100;  // %
    // The mixer's gains at full volume. Every file peaks near -1 dBFS; these leave the headroom
    // for the beam loop, a stream of coin chimes, a flash and the music to sound together
    // without reaching full scale.
    static constexpr float MUSIC_GAIN = 0.35f;
    static constexpr float EFFECTS_GAIN = 0.22f;

    static Sound* getInstance();

    // Reads the levels and mute from the settings store and hands them to the audio engine.
    void loadVolumes();
    // The player's levels, 0..100 %; saved.
    void setMusicVolume(int percent);
    void setEffectsVolume(int percent);
    int musicVolume() const { return _musicPercent; }
    int effectsVolume() const { return _effectsPercent; }
    // Silences music and effects (M on the desktop); saved.
    void setMuted(bool muted);
    bool isMuted() const { return _muted; }

    // Preloads every effect, then every music track (cheap once loaded).
    void loadAllSounds();
    // Plays an effect and keeps its id, replacing the one kept before. An effect that comes in
    // streams (the coin chime) sounds at most a few times at once, the oldest giving way, and
    // once however often it is asked for in one frame: the same samples started together would
    // only add up towards clipping.
    void effect(EffectName name, bool loop);
    void effect(EffectName name) { effect(name, false); }
    // Stops the latest play of an effect, if one is kept, and forgets it.
    void stopEffect(EffectName name);
    // Pauses / resumes the latest play of an effect, if one is kept.
    void pauseEffect(EffectName name);
    void resumeEffect(EffectName name);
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
    void applyVolumes() const;
    // Makes the per-effect entries of the lists below up front.
    void keepRoom();

    // Plays of streamed effects (coins) still kept, oldest first, and the frame of the latest.
    std::map<int, std::deque<unsigned>> _voices;
    std::map<int, uint64_t> _startedFrame;
    int _musicPercent = FULL_VOLUME;
    int _effectsPercent = FULL_VOLUME;
    bool _muted = false;
    std::map<int, std::string> _effectFiles;
    std::map<int, unsigned> _playing;
    std::map<int, std::string> _musicFiles;
};
