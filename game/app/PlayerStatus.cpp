#include "game/app/PlayerStatus.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "game/bridge/NativeBridge.h"

namespace {

PlayerStatus* g_status = nullptr;

// Prices of property1 (entries 0, 1) and property3 (entries 2, 3) by current level.
constexpr int16_t PRICE_TABLE[4] = {1000, 3000, 5000, 15000};
constexpr int PROPERTY2_PRICE = 3000;
constexpr int DEFAULT_LEVEL = 1;

// A box that owns its only reference (create() autoreleases; keep it for good).
engine::RefPtr<CCScoreInt> makeBox(int value) {
    return engine::RefPtr<CCScoreInt>(CCScoreInt::create(value));
}

// The valid range of every saved number.
struct SavedRange {
    const char* key;
    int min;
    int max;
};
constexpr int MAX_SCORE = 99999;  // coins
constexpr SavedRange SAVED_RANGES[] = {
    {SettingsKeys::PROPERTY1, 1, PlayerStatus::PROPERTY_MAX},
    {SettingsKeys::PROPERTY2, 1, PlayerStatus::PROPERTY_MAX},
    {SettingsKeys::PROPERTY3, 1, PlayerStatus::PROPERTY_MAX},
    {SettingsKeys::TOTAL, 0, CoinTotal::MAX},
    {SettingsKeys::BEST, 0, MAX_SCORE},
    {SettingsKeys::LEVEL, 0, SettingsKeys::MAX_ROUND},
    {SettingsKeys::BOOT_COUNT, 0, SettingsKeys::MAX_BOOT_COUNT},
    {SettingsKeys::SHOW_FLAG_REVIEW, 0, 1},
    {SettingsKeys::SHOW_FLAG_APPS, 0, 1},
    {SettingsKeys::SHOW_FLAG_HELP, 0, 1},
};

int priceFromTable(int level, int first) {
    if (level == 1) return PRICE_TABLE[first];
    if (level == 2) return PRICE_TABLE[first + 1];
    return 0;
}

}  // namespace

CCScoreInt* CCScoreInt::create(int value) {
    return engine::createVia<CCScoreInt>([&](CCScoreInt* box) {
        box->setValue(value);
        return true;
    });
}

namespace SettingsKeys {

int read(const char* key, int defaultValue) {
    engine::Settings& settings = engine::Settings::shared();
    const SavedRange* range = nullptr;
    for (const SavedRange& r : SAVED_RANGES) {
        if (std::strcmp(r.key, key) == 0) range = &r;
    }
    if (!range) return settings.getInteger(key, defaultValue);
    const int current = settings.getInteger(key, defaultValue);
    if (current >= range->min && current <= range->max) return current;
    int saved = current;
    // One locked step: the review callback may write "total" from another thread.
    const int value = settings.updateInteger(key, defaultValue, [&](int now) {
        saved = now;
        return std::clamp(now, range->min, range->max);
    });
    ENGINE_LOG_WARN("settings: %s = %d is outside %d..%d, using %d", key, saved, range->min,
                    range->max, value);
    settings.flush();  // once: the file holds the mended value from now on
    return value;
}

}  // namespace SettingsKeys

namespace CoinTotal {

int read() {
    return SettingsKeys::read(SettingsKeys::TOTAL, 0);
}

int add(int delta) {
    read();  // a saved total outside the range is mended first
    engine::Settings& s = engine::Settings::shared();
    // One locked read-modify-write: the review callback may add from another thread.
    int total = s.addInteger(SettingsKeys::TOTAL, delta, 0, 0, MAX);
    s.flush();
    return total;
}

bool spend(int price, bool flush) {
    read();
    engine::Settings& s = engine::Settings::shared();
    bool paid = false;
    s.updateInteger(SettingsKeys::TOTAL, 0, [&](int total) {
        if (price < 0 || total < price) return total;
        paid = true;
        return total - price;
    });
    if (paid && flush) s.flush();
    return paid;
}

}  // namespace CoinTotal

namespace Records {

namespace {

// The higher of the saved value under key and value, written and flushed when value is higher.
int keepHigher(const char* key, int value) {
    SettingsKeys::read(key, 0);  // a saved value outside the range is mended first
    engine::Settings& s = engine::Settings::shared();
    bool raised = false;
    int kept = s.updateInteger(key, 0, [&](int saved) {
        if (value <= saved) return saved;
        raised = true;
        return value;
    });
    if (raised) s.flush();
    return kept;
}

}  // namespace

int best() {
    return SettingsKeys::read(SettingsKeys::BEST, 0);
}

int level() {
    return SettingsKeys::read(SettingsKeys::LEVEL, 0);
}

int saveBest(int score) {
    int kept = keepHigher(SettingsKeys::BEST, score);
    tovibridge::NativeCodeLauncher::reportScore(kept);
    return kept;
}

int saveLevel(int round) {
    int kept = keepHigher(SettingsKeys::LEVEL, round);
    tovibridge::NativeCodeLauncher::reportLevel(kept);
    return kept;
}

}  // namespace Records

PlayerStatus* PlayerStatus::getInstance() {
    if (!g_status) g_status = new PlayerStatus();
    return g_status;
}

void PlayerStatus::purgeInstance() {
    PlayerStatus* s = g_status;
    g_status = nullptr;
    if (s) s->release();
}

PlayerStatus::PlayerStatus() {
    _property1 = makeBox(SettingsKeys::read(SettingsKeys::PROPERTY1, DEFAULT_LEVEL));
    _property2 = makeBox(SettingsKeys::read(SettingsKeys::PROPERTY2, DEFAULT_LEVEL));
    _property3 = makeBox(SettingsKeys::read(SettingsKeys::PROPERTY3, DEFAULT_LEVEL));
    _life = makeBox(0);
    _score = makeBox(0);
    _round = makeBox(0);
}

PlayerStatus::~PlayerStatus() {
    if (g_status == this) g_status = nullptr;
}

void PlayerStatus::levelUp(CCScoreInt* level, const char* key) {
    // On the stored number s = level + 999: the next level is s - 998.
    int s = level->stored();
    if (s - (CCScoreInt::BIAS - 1) > PROPERTY_MAX) return;
    engine::Settings& settings = engine::Settings::shared();
    settings.setInteger(key, s - (CCScoreInt::BIAS - 1));
    settings.flush();
    level->setStored(s + 1);
}

void PlayerStatus::property1LevelUp() {
    levelUp(_property1.get(), SettingsKeys::PROPERTY1);
}
void PlayerStatus::property2LevelUp() {
    levelUp(_property2.get(), SettingsKeys::PROPERTY2);
}
void PlayerStatus::property3LevelUp() {
    levelUp(_property3.get(), SettingsKeys::PROPERTY3);
}

int PlayerStatus::property1Price() const {
    return priceFromTable(property1Level(), 0);
}
int PlayerStatus::property2Price() const {
    int level = property2Level();
    return (level == 1 || level == 2) ? PROPERTY2_PRICE : 0;
}
int PlayerStatus::property3Price() const {
    return priceFromTable(property3Level(), 2);
}

void PlayerStatus::reset() {
    setCurrentLife(lifeMax());
    setCurrentScore(0);
    setCurrentRound(1);
}

void PlayerStatus::dump() const {
    ENGINE_LOG_DEBUG("PlayerStatus score=%d round=%d life=%d", currentScore(), currentRound(),
                     currentLife());
}
