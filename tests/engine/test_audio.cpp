// Sound ids, channel reuse, the silent fallback, caching, music state and the test backend.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/CaptureAudioEngine.h"
#include "engine/audio/MixerAudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Op = RecordingAudioEngine::Op;

constexpr int WAV_RATE = 22050;  // Hz
// Generous bound for a 50 ms sound to end on a busy machine; only reached when something is wrong.
constexpr auto END_WAIT_LIMIT = std::chrono::seconds(10);

// A mono 16-bit PCM WAV of frames samples at rate, sample i being sampleAt(i).
template <typename SampleAt>
void writePcmWav(const fs::path& path, std::uint32_t rate, std::uint32_t frames,
                 SampleAt sampleAt) {
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(sampleAt(i))));
}

// A quiet tone of the given length.
void writeWav(const fs::path& path, double seconds) {
    writePcmWav(path, WAV_RATE, static_cast<std::uint32_t>(seconds * WAV_RATE),
                [](std::uint32_t i) { return 1000 * std::sin(i * 0.05); });
}

template <typename Pred>
bool waitUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + END_WAIT_LIMIT;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Captures log lines for the life of the fixture.
class LogCapture {
  public:
    LogCapture() {
        setLogSink([this](LogLevel, const char* line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    std::vector<std::string> lines;
};

class MixerAudioTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // ctest sets this; set it too when the binary is run by hand on a box without sound.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override {
        dir = fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        shortWav = (dir / "blip.wav").string();
        writeWav(shortWav, 0.05);
        owned = MixerAudioEngine::create();
        mixer = dynamic_cast<MixerAudioEngine*>(owned.get());
        ASSERT_NE(mixer, nullptr) << "the dummy audio driver did not open";
    }

    void TearDown() override {
        owned.reset();
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string shortWav;
    std::unique_ptr<AudioEngine> owned;
    MixerAudioEngine* mixer = nullptr;
};

TEST_F(MixerAudioTest, IdsStayUniqueWhenChannelsAreReusedAndStaleStopsAreIgnored) {
    std::set<AudioEngine::SoundId> seen;
    AudioEngine::SoundId previous = AudioEngine::INVALID_SOUND_ID;
    // The mixer hands a freed channel straight back, so every round reuses one.
    for (int round = 0; round < 3 * MixerAudioEngine::CHANNEL_COUNT; ++round) {
        const auto id = mixer->playEffect(shortWav, true);
        ASSERT_NE(id, AudioEngine::INVALID_SOUND_ID);
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
        EXPECT_TRUE(mixer->isEffectPlaying(id));
        mixer->stopEffect(previous);  // stale: its channel now plays id
        EXPECT_TRUE(mixer->isEffectPlaying(id)) << "a stale stop halted the new sound";
        mixer->stopEffect(id);
        EXPECT_FALSE(mixer->isEffectPlaying(id));
        previous = id;
    }

    // A one-shot that ends by itself on the audio thread frees its id the same way.
    const auto oneShot = mixer->playEffect(shortWav);
    ASSERT_TRUE(waitUntil([&] { return !mixer->isEffectPlaying(oneShot); }));
    const auto next = mixer->playEffect(shortWav, true);
    EXPECT_NE(next, oneShot);
    mixer->stopEffect(oneShot);
    mixer->pauseEffect(oneShot);
    EXPECT_TRUE(mixer->isEffectPlaying(next));
    mixer->stopAllEffects();
    EXPECT_FALSE(mixer->isEffectPlaying(next));
}

TEST_F(MixerAudioTest, FullChannelPoolFailsWithZeroAndStopAllFreesIt) {
    LogCapture log;
    std::vector<AudioEngine::SoundId> ids;
    ids.reserve(MixerAudioEngine::CHANNEL_COUNT);
    for (int i = 0; i < MixerAudioEngine::CHANNEL_COUNT; ++i)
        ids.push_back(mixer->playEffect(shortWav, true));
    EXPECT_EQ(std::set<AudioEngine::SoundId>(ids.begin(), ids.end()).size(), ids.size());
    for (auto id : ids)
        EXPECT_TRUE(mixer->isEffectPlaying(id));

    EXPECT_EQ(mixer->playEffect(shortWav, true), AudioEngine::INVALID_SOUND_ID);
    EXPECT_EQ(mixer->playEffect(shortWav, true), AudioEngine::INVALID_SOUND_ID);
    EXPECT_EQ(log.lines.size(), 1u) << "a full pool is reported once, not per play";

    mixer->stopAllEffects();
    for (auto id : ids)
        EXPECT_FALSE(mixer->isEffectPlaying(id));
    EXPECT_NE(mixer->playEffect(shortWav), AudioEngine::INVALID_SOUND_ID);
}

TEST_F(MixerAudioTest, PausedEffectKeepsItsIdUntilResumedAndEnded) {
    const auto id = mixer->playEffect(shortWav);
    mixer->pauseEffect(id);
    // Several times the sound's length: a paused sound must not run out.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(mixer->isEffectPlaying(id));
    mixer->resumeEffect(id);
    EXPECT_TRUE(waitUntil([&] { return !mixer->isEffectPlaying(id); }));

    const auto loop = mixer->playEffect(shortWav, true);
    mixer->pauseAllEffects();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(mixer->isEffectPlaying(loop));
    mixer->resumeAllEffects();
    EXPECT_TRUE(mixer->isEffectPlaying(loop));
    EXPECT_EQ(Mix_Paused(-1), 0);

    // Paused on its own (a frozen game's beam), it stays paused when all resume (the app
    // comes back to the front), until it is resumed itself.
    const auto held = mixer->playEffect(shortWav, true);
    mixer->pauseEffect(held);
    mixer->pauseAllEffects();
    mixer->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1) << "only the one paused on its own";
    mixer->resumeEffect(held);
    EXPECT_EQ(Mix_Paused(-1), 0);
    mixer->stopAllEffects();
    const auto next = mixer->playEffect(shortWav, true);  // on a channel paused before
    mixer->pauseAllEffects();
    mixer->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    mixer->stopEffect(next);
}

TEST_F(MixerAudioTest, EffectsAndMusicAreLoadedOnceAndUnloadDropsThem) {
    EXPECT_TRUE(mixer->preloadEffect(shortWav));
    EXPECT_TRUE(mixer->preloadEffect(shortWav));
    EXPECT_NE(mixer->playEffect(shortWav), AudioEngine::INVALID_SOUND_ID);
    EXPECT_EQ(mixer->effectLoadCount(), 1u);

    EXPECT_TRUE(mixer->preloadBackgroundMusic(shortWav));
    EXPECT_TRUE(mixer->preloadBackgroundMusic(shortWav));
    EXPECT_TRUE(mixer->playBackgroundMusic(shortWav));
    EXPECT_EQ(mixer->musicLoadCount(), 1u);

    const auto looping = mixer->playEffect(shortWav, true);
    mixer->unloadEffect(shortWav);
    EXPECT_FALSE(mixer->isEffectPlaying(looping)) << "freeing a sound must end its plays";
    EXPECT_NE(mixer->playEffect(shortWav), AudioEngine::INVALID_SOUND_ID);
    EXPECT_EQ(mixer->effectLoadCount(), 2u);
}

TEST_F(MixerAudioTest, UnloadableFileLogsOnceNamingItAndGivesZero) {
    const std::string missing = (dir / "nope.ogg").string();
    const std::string broken = (dir / "broken.wav").string();
    std::ofstream(broken) << "not a sound";

    for (const auto& name : {missing, broken}) {
        LogCapture log;
        EXPECT_FALSE(mixer->preloadEffect(name));
        EXPECT_EQ(mixer->playEffect(name), AudioEngine::INVALID_SOUND_ID);
        EXPECT_EQ(mixer->playEffect(name, true), AudioEngine::INVALID_SOUND_ID);
        EXPECT_FALSE(mixer->playBackgroundMusic(name));
        EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
        // One line for the effect, one for the music.
        ASSERT_EQ(log.lines.size(), 2u) << name;
        for (const auto& line : log.lines)
            EXPECT_NE(line.find(name), std::string::npos) << line;
    }
    EXPECT_EQ(mixer->effectLoadCount(), 0u);
}

TEST_F(MixerAudioTest, MusicStateFollowsPlayPauseResumeStopAndEnd) {
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
    mixer->resumeBackgroundMusic();  // nothing started: stays silent
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying());

    ASSERT_TRUE(mixer->playBackgroundMusic(shortWav, true));
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());
    mixer->pauseBackgroundMusic();
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    mixer->resumeBackgroundMusic();
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying()) << "looping music must survive a pause";
    mixer->stopBackgroundMusic();
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
    mixer->resumeBackgroundMusic();
    EXPECT_FALSE(mixer->isBackgroundMusicPlaying()) << "resume must not restart stopped music";

    // Effects controls leave the music alone.
    ASSERT_TRUE(mixer->playBackgroundMusic(shortWav, true));
    mixer->pauseAllEffects();
    mixer->stopAllEffects();
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());

    // A track played once ends by itself; stopped music plays again from a later play.
    ASSERT_TRUE(mixer->playBackgroundMusic(shortWav, false));
    EXPECT_TRUE(waitUntil([&] { return !mixer->isBackgroundMusicPlaying(); }));
    ASSERT_TRUE(mixer->playBackgroundMusic(shortWav, true));
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());
}

TEST_F(MixerAudioTest, SecondMixerWhileOneIsOpenIsSilent) {
    LogCapture log;
    auto second = MixerAudioEngine::create();
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(second.get()), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    second.reset();
    // The first one still works.
    EXPECT_TRUE(mixer->isEffectPlaying(mixer->playEffect(shortWav, true)));
}

TEST(AudioFallbackTest, NoDeviceGivesSilentEngineWithOneLogLine) {
    LogCapture log;
    auto engine = MixerAudioEngine::create([](std::string& why) {
        why = "no card";
        return false;
    });
    ASSERT_NE(dynamic_cast<SilentAudioEngine*>(engine.get()), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no card"), std::string::npos);

    // The game carries on: ids unique and non-zero, music state as asked.
    const auto a = engine->playEffect("Sounds/coin.ogg");
    const auto b = engine->playEffect("Sounds/coin.ogg", true);
    EXPECT_NE(a, AudioEngine::INVALID_SOUND_ID);
    EXPECT_NE(b, AudioEngine::INVALID_SOUND_ID);
    EXPECT_NE(a, b);
    EXPECT_TRUE(engine->preloadEffect("Sounds/coin.ogg"));
    EXPECT_TRUE(engine->playBackgroundMusic("Sounds/bgm3.ogg", true));
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    engine->resumeBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(log.lines.size(), 1u) << "silent calls must not log";
}

TEST(AudioFallbackTest, UnknownSdlDriverFallsBackToSilence) {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already opened in this process";
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    auto engine = MixerAudioEngine::create();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(engine.get()), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a failed open must not leave audio initialised";
}

TEST(AudioVolumeTest, EveryBackendClampsVolumes) {
    struct Case {
        float asked;
        float kept;
    };
    const Case cases[] = {{-0.5f, 0.0f},  {0.0f, 0.0f},
                          {0.25f, 0.25f}, {1.0f, 1.0f},
                          {3.0f, 1.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    std::vector<std::unique_ptr<AudioEngine>> engines;
    engines.push_back(std::make_unique<SilentAudioEngine>());
    engines.push_back(std::make_unique<RecordingAudioEngine>());
    for (auto& engine : engines) {
        EXPECT_EQ(engine->effectsVolume(), 1.0f);
        for (const Case& c : cases) {
            engine->setEffectsVolume(c.asked);
            engine->setBackgroundMusicVolume(c.asked);
            EXPECT_EQ(engine->effectsVolume(), c.kept) << c.asked;
            EXPECT_EQ(engine->backgroundMusicVolume(), c.kept) << c.asked;
        }
    }
}

TEST(RecordingAudioTest, RecordsCallsAndSimulatesPlays) {
    RecordingAudioEngine rec;
    rec.setUnloadable("Sounds/missing.ogg");
    EXPECT_TRUE(rec.preloadEffect("Sounds/coin.ogg"));
    EXPECT_FALSE(rec.preloadEffect("Sounds/missing.ogg"));
    const auto beam1 = rec.playEffect("Sounds/ufo_beam.ogg", true);
    const auto beam2 = rec.playEffect("Sounds/ufo_beam.ogg", true);
    const auto coin = rec.playEffect("Sounds/coin.ogg");
    EXPECT_EQ(rec.playEffect("Sounds/missing.ogg"), AudioEngine::INVALID_SOUND_ID);
    EXPECT_NE(beam1, beam2);
    EXPECT_EQ(rec.playingIds(), (std::vector<AudioEngine::SoundId>{beam1, beam2, coin}));
    EXPECT_TRUE(rec.isEffectLooping(beam2));
    EXPECT_EQ(rec.effectName(coin), "Sounds/coin.ogg");

    rec.stopEffect(beam2);
    rec.stopEffect(beam2);  // a second stop of the same id changes nothing
    EXPECT_TRUE(rec.isEffectPlaying(beam1));
    EXPECT_FALSE(rec.isEffectPlaying(beam2));
    rec.finishEffect(coin);
    rec.pauseAllEffects();
    EXPECT_TRUE(rec.isEffectPaused(beam1));
    rec.resumeEffect(beam1);
    EXPECT_FALSE(rec.isEffectPaused(beam1));
    rec.stopAllEffects();
    const auto held = rec.playEffect("Sounds/ufo_beam.ogg", true);
    rec.pauseEffect(held);
    rec.pauseAllEffects();
    rec.resumeAllEffects();
    EXPECT_TRUE(rec.isEffectPaused(held)) << "paused on its own: resuming all leaves it be";
    rec.stopAllEffects();
    EXPECT_TRUE(rec.playingIds().empty());

    const std::vector<RecordingAudioEngine::Call>& calls = rec.calls();
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[2].op, Op::PLAY_EFFECT);
    EXPECT_EQ(calls[2].name, "Sounds/ufo_beam.ogg");
    EXPECT_EQ(calls[2].id, beam1);
    EXPECT_TRUE(calls[2].loop);
    EXPECT_EQ(calls[5].id, AudioEngine::INVALID_SOUND_ID) << "a failed play is recorded with id 0";
    EXPECT_EQ(calls[6].op, Op::STOP_EFFECT);
    EXPECT_EQ(calls[6].id, beam2);
    EXPECT_EQ(rec.countOf(Op::STOP_EFFECT), 2u);
    EXPECT_EQ(calls.back().op, Op::STOP_ALL_EFFECTS);

    rec.clearCalls();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_TRUE(rec.isEffectCached("Sounds/coin.ogg"));
    rec.unloadEffect("Sounds/coin.ogg");
    EXPECT_FALSE(rec.isEffectCached("Sounds/coin.ogg"));
}

TEST(RecordingAudioTest, MusicStateAndSharedEngine) {
    auto owned = std::make_unique<RecordingAudioEngine>();
    RecordingAudioEngine* rec = owned.get();
    AudioEngine::setShared(std::move(owned));
    ASSERT_EQ(&AudioEngine::shared(), rec);

    AudioEngine& audio = AudioEngine::shared();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(rec->isBackgroundMusicPaused()) << "pausing nothing leaves nothing paused";
    EXPECT_TRUE(audio.playBackgroundMusic("Sounds/bgm3.ogg"));
    EXPECT_TRUE(rec->isMusicLooping()) << "music loops by default";
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(rec->isMusicCached("Sounds/bgm3.ogg")) << "stopping keeps the data";
    EXPECT_TRUE(audio.playBackgroundMusic("Sounds/many_coins.ogg", false));
    EXPECT_EQ(rec->musicName(), "Sounds/many_coins.ogg");
    rec->finishBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(rec->countOf(Op::PLAY_MUSIC), 2u);

    AudioEngine::setShared(nullptr);
}

}  // namespace

TEST_F(MixerAudioTest, CaptureMixesLikeTheMixerScaledAddedAndSaturated) {
    owned.reset();  // the capture engine opens the mixer itself
    const std::string level = (dir / "level.wav").string();
    // One constant level at the capture rate, so mixed sums are exact.
    writePcmWav(level, CaptureAudioEngine::RATE, 100, [](std::uint32_t) { return 20000; });
    auto capture = CaptureAudioEngine::create();
    ASSERT_NE(capture, nullptr);
    std::vector<int16_t> out;
    auto render = [&](std::size_t frames) {
        out.clear();
        capture->render(frames, out);
        EXPECT_EQ(out.size(), frames * CaptureAudioEngine::CHANNELS);
    };

    const auto a = capture->playEffect(level);
    render(10);
    const int l = out.front();  // the decoder's 20000, give or take its rounding
    EXPECT_NEAR(l, 20000, 2);
    const auto b = capture->playEffect(level, true);
    render(10);
    EXPECT_EQ(out.front(), INT16_MAX) << "two at 20000 saturate";
    capture->setEffectsVolume(0.5f);  // 64 of 128
    render(10);
    EXPECT_EQ(out.front(), 2 * (l * 64 / 128));
    capture->pauseEffect(b);
    render(10);
    EXPECT_EQ(out.back(), l * 64 / 128);
    capture->pauseAllEffects();
    render(10);
    EXPECT_EQ(out.back(), 0);
    capture->resumeAllEffects();  // b was paused on its own: it stays silent
    render(10);
    EXPECT_EQ(out.back(), l * 64 / 128);
    render(70);  // the one-shot's last 60 frames, then silence
    EXPECT_EQ(out.front(), l * 64 / 128);
    EXPECT_EQ(out.back(), 0);
    EXPECT_FALSE(capture->isEffectPlaying(a));
    capture->resumeEffect(b);
    render(300);  // the loop wraps and goes on
    EXPECT_EQ(out.back(), l * 64 / 128);
    EXPECT_TRUE(capture->isEffectPlaying(b));
    capture->stopAllEffects();
    render(1);
    EXPECT_EQ(out.front(), 0);
}
