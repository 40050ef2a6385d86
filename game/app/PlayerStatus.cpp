#include "game/app/PlayerStatus.h"

#include <algorithm>
#include <cstdint>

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

namespace CoinTotal {

int read() {
    return engine::Settings::shared().getInteger(SettingsKeys::TOTAL, 0);
}

int add(int delta) {
    engine::Settings& s = engine::Settings::shared();
    // One locked read-modify-write: the review callback may add from another thread.
    int total = s.addInteger(SettingsKeys::TOTAL, delta, 0, 0, MAX);
    s.flush();
    return total;
}

bool spend(int price) {
    engine::Settings& s = engine::Settings::shared();
    bool paid = false;
    s.updateInteger(SettingsKeys::TOTAL, 0, [&](int total) {
        if (price < 0 || total < price) return total;
        paid = true;
        return total - price;
    });
    if (paid) s.flush();
    return paid;
}

}  // namespace CoinTotal

namespace Records {

namespace {

// The higher of the saved value under key and value, written and flushed when value is higher.
int keepHigher(const char* key, int value) {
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
    return engine::Settings::shared().getInteger(SettingsKeys::BEST, 0);
}

int level() {
    return engine::Settings::shared().getInteger(SettingsKeys::LEVEL, 0);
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
    engine::Settings& s = engine::Settings::shared();
    _property1 = makeBox(s.getInteger(SettingsKeys::PROPERTY1, DEFAULT_LEVEL));
    _property2 = makeBox(s.getInteger(SettingsKeys::PROPERTY2, DEFAULT_LEVEL));
    _property3 = makeBox(s.getInteger(SettingsKeys::PROPERTY3, DEFAULT_LEVEL));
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
