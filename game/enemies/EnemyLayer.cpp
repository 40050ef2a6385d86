/*
 * Chooses the enemy factories of a level from the round number, builds them and steps them each
 * frame. The roster comes from a fixed table for rounds 1 to 10 and from random draws after that;
 * each entry becomes a child of the layer, and the shared renderer is added behind them all.
 * Stepping, collision tests and counts then walk the child list and pick out the factories by
 * dynamic_cast, because the renderer sits in the same list.
 */
#include "game/enemies/EnemyLayer.h"

#include <array>
#include <initializer_list>

#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyKinds.h"
#include "game/player/Player.h"
#include "game/stage/StageType.h"
#include "game/util/Random.h"

// A plain pointer that keeps nothing alive: initLayer() sets it and the destructor clears it.
EnemyLayer* EnemyLayer::_instance = nullptr;

namespace {

constexpr float SCROLL_VELOCITY = 150;  // units per second, like the other play-field layers

// Also the number of rows in FIXED_ROSTER. Raising it without adding a row would still compile and
// leave that round with empty cells, so without enemies.
constexpr int FIXED_ROUNDS = 10;
constexpr int STAGES_WITH_ENEMIES = 5;  // Space to Sky; the ground has none
// The position in this array is the column index of FIXED_ROSTER and the row index of POOLS, so
// the three must be reordered together.
constexpr std::array<int, STAGES_WITH_ENEMIES> STAGES{
    StageType::Space, StageType::Aurora, StageType::Laputa, StageType::Cloud, StageType::Sky};

using Cell = std::initializer_list<const char*>;
using RoundRow = std::array<Cell, STAGES_WITH_ENEMIES>;

// Rounds 1 to 10: per stage (Space, Aurora, Laputa, Cloud, Sky) the factories in creation order.
const std::array<RoundRow, FIXED_ROUNDS> FIXED_ROSTER{{
    {{{"Ufo1Layer"}, {"DragonLayer"}, {"ParachuteCactusLayer"}, {"Cloud1Layer"}, {"CrowLayer"}}},
    {{{"Meteorite1Layer"}, {"Plane1Layer"}, {"CactusLayer"}, {"Cloud1Layer"}, {"VultureLayer"}}},
    {{{"Ufo1Layer", "Meteorite1Layer"},
      {"DragonLayer", "Plane1Layer"},
      {"ParachuteCactusLayer", "CactusLayer"},
      {"Cloud1Layer"},
      {"CrowLayer", "VultureLayer"}}},
    {{{"Ufo1Layer"}, {"Plane2Layer"}, {"Robot1Layer"}, {"Raijin1Layer"}, {"EagleLayer"}}},
    {{{"Ufo1Layer", "Meteorite1Layer"},
      {"Plane2Layer", "DragonLayer"},
      {"Robot1Layer", "ParachuteCactusLayer"},
      {"Raijin1Layer", "Cloud1Layer"},
      {"EagleLayer", "CrowLayer"}}},
    {{{"StarShootLayer", "Slime1Layer"},
      {"Slime1Layer", "Plane1Layer", "DragonLayer"},
      {"Robot1Layer", "CactusLayer"},
      {"Raijin2Layer"},
      {"Slime1Layer", "Slime2Layer"}}},
    {{{"StarBallLayer", "StarShootLayer"},
      {"Plane1Layer", "Plane2Layer"},
      {"ParachuteCactusLayer", "CactusLayer"},
      {"Raijin2Layer", "Cloud1Layer"},
      {"ParachuteCactusLayer", "EagleLayer"}}},
    {{{"Slime1Layer", "Slime2Layer", "StarShootLayer"},
      {"Slime1Layer", "Plane2Layer"},
      {"Robot1Layer", "CactusLayer"},
      {"Raijin1Layer", "Raijin2Layer"},
      {"CrowLayer", "ParachuteCactusLayer"}}},
    {{{"Ufo1Layer", "StarBallLayer", "Meteorite1Layer"},
      {"Slime1Layer", "Plane2Layer"},
      {"Robot1Layer", "CactusLayer"},
      {"Raijin2Layer", "Cloud1Layer", "Slime2Layer"},
      {"Robot1Layer", "CrowLayer", "VultureLayer"}}},
    {{{"Ufo1Layer", "StarBallLayer", "StarShootLayer", "Meteorite1Layer"},
      {"Plane3Layer", "Plane2Layer"},
      {"Plane3Layer", "Robot1Layer", "ParachuteCactusLayer", "CactusLayer"},
      {"Raijin2Layer", "Raijin1Layer", "ParachuteCactusLayer", "Slime1Layer"},
      {"EagleLayer", "CrowLayer", "VultureLayer"}}},
}};

// From round 11: each stage fields four of its six candidates, drawn at random.
constexpr int CANDIDATES = 6;
// Must not exceed CANDIDATES, since each draw takes one label out of the pool.
constexpr int DRAWN = 4;
// The labels within one row differ, so a stage gets four different kinds. A kind may still be
// drawn for two stages, such as Slime1Layer for Space and Aurora, and then gets a factory for
// each.
const std::array<std::array<const char*, CANDIDATES>, STAGES_WITH_ENEMIES> POOLS{{
    {"Ufo1Layer", "StarBallLayer", "StarShootLayer", "Meteorite1Layer", "Slime1Layer",
     "Slime2Layer"},
    {"Plane1Layer", "Plane2Layer", "Plane3Layer", "Slime1Layer", "Slime2Layer", "DragonLayer"},
    {"Robot1Layer", "CactusLayer", "ParachuteCactusLayer", "Plane1Layer", "Plane2Layer",
     "Plane3Layer"},
    {"Raijin1Layer", "Raijin2Layer", "CactusLayer", "ParachuteCactusLayer", "Cloud1Layer",
     "VultureLayer"},
    {"CrowLayer", "VultureLayer", "EagleLayer", "ParachuteCactusLayer", "Cloud1Layer",
     "CactusLayer"},
}};

}  // namespace

EnemyLayer* EnemyLayer::create(Player* player) {
    return engine::createWith<EnemyLayer>(player);
}

EnemyLayer::~EnemyLayer() {
    // A newer layer may have registered itself before this one is destroyed; its pointer must
    // survive.
    if (_instance == this) _instance = nullptr;
}

// Each pair is a label and the one stage it plays in. Round 3 gives nine pairs, from cells of 2,
// 2, 2, 1 and 2 labels; a round above 10 gives 5 * 4 = 20.
std::vector<std::pair<std::string, int>> EnemyLayer::rosterFor(int round) {
    std::vector<std::pair<std::string, int>> roster;
    // Without this, round 0 would become a huge index after the cast to size_t.
    if (round < 1) return roster;
    if (round <= FIXED_ROUNDS) {
        const RoundRow& row = FIXED_ROSTER[static_cast<size_t>(round - 1)];
        for (size_t s = 0; s < STAGES.size(); ++s)
            for (const char* label : row[s])
                roster.emplace_back(label, STAGES[s]);
        return roster;
    }
    for (size_t s = 0; s < STAGES.size(); ++s) {
        std::vector<const char*> pool(POOLS[s].begin(), POOLS[s].end());
        for (int i = 0; i < DRAWN; ++i) {
            // With six labels left, a draw of 0.5 gives index 3; with five left it gives 2. This
            // relies on unit() staying below 1, as 1 itself would index past the end.
            auto index = static_cast<size_t>(Random::unit() * static_cast<double>(pool.size()));
            roster.emplace_back(pool[index], STAGES[s]);
            // Drawing without putting back keeps a label from coming up twice in the stage.
            pool.erase(pool.begin() + static_cast<long>(index));
        }
    }
    return roster;
}

// Bypasses rosterFor(), so neither the round nor the random source has a say in which kind is
// built.
EnemyLayer* EnemyLayer::createForKind(Player* player, const std::string& label, int stageMask) {
    return engine::createVia<EnemyLayer>([&](EnemyLayer* layer) {
        if (!layer->initLayer(player) || !layer->addFactory(label, stageMask)) return false;
        layer->addChild(layer->_renderer);
        return true;
    });
}

// Rounds are searched before stages, so the earliest round wins. Slime2Layer gives Sky, from round
// 6, although round 8 also lists it under Space, which comes first in STAGES.
int EnemyLayer::firstStageOf(const std::string& label) {
    for (const RoundRow& row : FIXED_ROSTER)
        for (size_t s = 0; s < STAGES.size(); ++s)
            for (const char* cell : row[s])
                if (label == cell) return STAGES[s];
    for (size_t s = 0; s < STAGES.size(); ++s)
        for (const char* candidate : POOLS[s])
            if (label == candidate) return STAGES[s];
    return 0;
}

bool EnemyLayer::initLayer(Player* player) {
    if (!ScrollGameLayer::init()) return false;
    _instance = this;
    _player = player;
    // Autoreleased until it is added as the last child, after the factories.
    _renderer = EnemyRenderer::create();
    return _renderer != nullptr;
}

// The result of addFactory() is not checked: a kind that cannot be built is left out and the level
// starts with the others. Only a failure in initLayer() makes this fail.
bool EnemyLayer::init(Player* player) {
    if (!initLayer(player)) return false;
    // The candidates a round above 10 does not draw are never built: only the drawn ones
    // become factories, in the order they were drawn.
    for (const auto& [label, stage] : rosterFor(PlayerStatus::getInstance()->currentRound()))
        addFactory(label, stage);
    addChild(_renderer);
    return true;
}

bool EnemyLayer::addFactory(const std::string& label, int stage) {
    EnemyFactory* factory = EnemyKinds::createFactory(label);
    if (!factory) return false;
    // Comes before init() and warm(), because the factory cuts its enemies from the renderer's
    // texture.
    factory->setRenderer(_renderer);
    if (!factory->init(_player.get())) {
        // Drops the only reference, which destroys the factory that failed.
        factory->release();
        return false;
    }
    factory->setStageMask(stage);
    factory->warm();
    addChild(factory);
    // The child list holds the factory now; this gives up the reference from createFactory().
    factory->release();
    return true;
}

float EnemyLayer::getScrollVelocityY() {
    // Computed on the first call and shared by all later ones, so the scale must be set up before
    // then.
    static const float velocity = CCPScaleUtil::yWithScale(SCROLL_VELOCITY);
    return velocity;
}

void EnemyLayer::update(float dt) {
    const engine::Vector<engine::Node*>& children = getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        engine::Node* child = children[i];
        child->update(dt);
        auto* factory = dynamic_cast<EnemyFactory*>(child);
        if (!factory) continue;
        // Runs after the factory's own step, so a timer that falls due in the first frame of the
        // stop can still fire once.
        if (_stopSpawning) factory->purgeTimer();
        if (factory->isFinished()) {
            // This shifts the list being walked, so the loop must not go on. A second finished
            // factory waits for the next frame.
            removeChild(factory, true);
            return;
        }
    }
}

void EnemyLayer::collisionCheck(engine::Node* target, CollisionEnemyDelegate* delegate) {
    if (!target || !delegate) return;
    engine::Rect box = target->boundingBox();
    // Only the corner is converted; the size is kept, which fits as long as the parents neither
    // scale nor rotate. A target without a parent is taken to be in world space already.
    if (engine::Node* parent = target->getParent())
        box.origin = parent->convertToWorldSpace(box.origin);
    for (engine::Node* child : getChildren())
        if (auto* factory = dynamic_cast<EnemyFactory*>(child))
            factory->collisionCheck(target, box, delegate);
}

// The pointers are not retained, and every call empties and refills the same vector.
// getEnemyCount() and getBulletCount() call this too, so do not use them while looping over the
// result.
const std::vector<EnemyFactory*>& EnemyLayer::getFactories() const {
    _factories.clear();
    for (engine::Node* child : getChildren())
        if (auto* factory = dynamic_cast<EnemyFactory*>(child)) _factories.push_back(factory);
    return _factories;
}

// Counts the enemies in getEnemies() only; spawned ones still waiting in getPendingEnemies() are
// left out.
int EnemyLayer::getEnemyCount() const {
    int n = 0;
    for (EnemyFactory* factory : getFactories())
        n += static_cast<int>(factory->getEnemies().size());
    return n;
}

int EnemyLayer::getBulletCount() const {
    int n = 0;
    for (EnemyFactory* factory : getFactories())
        n += static_cast<int>(factory->getBullets().size());
    return n;
}
