// The sound mix: the player's levels and mute are saved and reach the audio engine, streamed
// chimes are capped, and the busiest moment of play, mixed as the sound device mixes it, stays
// below full scale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/CaptureAudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/storage/Settings.h"
#include "game/audio/Sound.h"

namespace fs = std::filesystem;

namespace {

class SoundMixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("saucer-mix-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        engine::Settings::shared().clear();
        engine::Settings::shared().open((dir / "settings.txt").string());
        oldRoot = engine::FileUtils::shared().resourceRoot();
        engine::FileUtils::shared().setResourceRoot(SAUCER_ASSETS);
    }
    void TearDown() override {
        Sound::getInstance()->stopAllSounds();
        engine::AudioEngine::setShared(nullptr);
        engine::Settings::shared().clear();
        Sound::getInstance()->loadVolumes();  // back to the defaults for the tests after
        engine::AudioEngine::setShared(nullptr);
        engine::FileUtils::shared().setResourceRoot(oldRoot);
        engine::Director::purge();
        fs::remove_all(dir);
    }
    static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }

    fs::path dir;
    std::string oldRoot;
};

}  // namespace

TEST_F(SoundMixTest, LevelsAndMuteAreSavedAndReachTheEngine) {
    auto recording = std::make_unique<engine::RecordingAudioEngine>();
    engine::RecordingAudioEngine* audio = recording.get();
    engine::AudioEngine::setShared(std::move(recording));
    Sound* sound = Sound::getInstance();
    sound->loadVolumes();
    EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), Sound::MUSIC_GAIN);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), Sound::EFFECTS_GAIN);

    sound->setMusicVolume(50);
    sound->setEffectsVolume(150);  // past the top: kept at 100
    sound->setMuted(true);
    EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), 0);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0);

    // A new start reads what was saved.
    engine::Settings::shared().open((dir / "settings.txt").string());
    sound->loadVolumes();
    EXPECT_TRUE(sound->isMuted());
    EXPECT_EQ(sound->musicVolume(), 50);
    EXPECT_EQ(sound->effectsVolume(), 100);
    sound->setMuted(false);
    EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), Sound::MUSIC_GAIN * 0.5f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), Sound::EFFECTS_GAIN);
}

TEST_F(SoundMixTest, CoinChimesSoundOncePerFrameAndThreeAtATime) {
    auto capture = engine::CaptureAudioEngine::create();
    ASSERT_NE(capture, nullptr);
    engine::CaptureAudioEngine* audio = capture.get();
    engine::AudioEngine::setShared(std::move(capture));
    Sound* sound = Sound::getInstance();
    frame();
    sound->effect(EFFECT_COIN);
    const unsigned first = sound->playingId(EFFECT_COIN);
    sound->effect(EFFECT_COIN);  // the same frame: the chime already sounds for both
    EXPECT_EQ(sound->playingId(EFFECT_COIN), first);
    std::vector<unsigned> ids{first};
    for (int i = 0; i < 3; ++i) {
        frame();
        sound->effect(EFFECT_COIN);
        ids.push_back(sound->playingId(EFFECT_COIN));
    }
    EXPECT_FALSE(audio->isEffectPlaying(ids[0])) << "the oldest gives way to the fourth";
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_TRUE(audio->isEffectPlaying(ids[i])) << i;
}

// Everything that can sound at once in play, started so that the attacks line up: the music,
// the beam's loop, clumps of coins a frame apart, a bomb thrown, a super coin's flash, a chain
// of four bursts killing an enemy each, a hit and a bomb item caught. At full volume the
// mix must not reach full scale anywhere in the next second.
TEST_F(SoundMixTest, TheBusiestMomentStaysBelowFullScale) {
    auto capture = engine::CaptureAudioEngine::create();
    ASSERT_NE(capture, nullptr);
    engine::CaptureAudioEngine* audio = capture.get();
    engine::AudioEngine::setShared(std::move(capture));
    Sound* sound = Sound::getInstance();
    sound->loadVolumes();
    std::vector<int16_t> out;
    constexpr size_t FRAME_SAMPLES = engine::CaptureAudioEngine::RATE / 60;
    sound->bgm(SOUND_BGM3);
    // Into the music's loudest stretch first: its drums peak a few seconds in.
    audio->render(engine::CaptureAudioEngine::RATE * 2, out);
    out.clear();
    sound->effect(EFFECT_UFO_BEAM, true);
    for (int i = 0; i < 8; ++i) {
        frame();
        sound->effect(EFFECT_COIN);
        sound->effect(EFFECT_COIN);  // a clump of coins arrives together
        if (i == 0) sound->effect(EFFECT_SHOT_BOMB);
        if (i == 1) sound->effect(EFFECT_FLASH);
        if (i >= 2 && i < 6) {
            sound->effect(EFFECT_BOMB);  // a chain of bursts, one a frame
            sound->effect(EFFECT_ENEMY_DEAD);
        }
        if (i == 3) sound->effect(EFFECT_DAMAGE);
        if (i == 4) sound->effect(EFFECT_BOMB_GET);
        audio->render(FRAME_SAMPLES, out);
    }
    audio->render(engine::CaptureAudioEngine::RATE, out);
    int peak = 0;
    size_t full = 0;
    for (int16_t s : out) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        full += s == INT16_MAX || s == INT16_MIN;
    }
    EXPECT_EQ(full, 0u);
    const double peakDb = 20 * std::log10(peak / 32767.0);
    EXPECT_LT(peakDb, -1.0) << "less than a dB of headroom left";
    std::printf("busiest moment: peak %.2f dBFS\n", peakDb);
}
