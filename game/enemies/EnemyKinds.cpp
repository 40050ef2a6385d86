#include "game/enemies/EnemyKinds.h"

#include <algorithm>
#include <array>

#include "game/enemies/Cactus.h"
#include "game/enemies/Crow.h"
#include "game/enemies/Dragon.h"
#include "game/enemies/Eagle.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/ParachuteCactus.h"
#include "game/enemies/Plane1.h"
#include "game/enemies/Slime1.h"
#include "game/enemies/Slime2.h"
#include "game/enemies/StarBall.h"
#include "game/enemies/StarShoot.h"
#include "game/enemies/Vulture.h"

namespace {

// The factory of a kind that is not built yet: it keeps its place in the roster, its stages
// and its label, and spawns nothing, so the factory finishes once its stages are over.
class UnbuiltKindLayer final : public EnemyFactory {
  public:
    bool init(Player* player) override {
        if (!EnemyFactory::init(player)) return false;
        purgeTimer();
        return true;
    }
    EnemySprite* allocateEnemy() override { return nullptr; }
    void addEnemy() override {}
    int getAddInterval() override { return 1; }
};

template <typename T>
EnemyFactory* make() {
    return new T();
}

struct Kind {
    const char* label;
    EnemyFactory* (*make)();  // null: not built yet
};

// Adding a kind: include its header above and put make<XLayer> in its row.
// clang-format off
constexpr std::array<Kind, 19> KINDS{{
    {"Ufo1Layer", nullptr},
    {"DragonLayer", make<DragonLayer>},
    {"ParachuteCactusLayer", make<ParachuteCactusLayer>},
    {"Cloud1Layer", nullptr},
    {"CrowLayer", make<CrowLayer>},
    {"Meteorite1Layer", nullptr},
    {"Plane1Layer", make<Plane1Layer>},
    {"CactusLayer", make<CactusLayer>},
    {"VultureLayer", make<VultureLayer>},
    {"Plane2Layer", nullptr},
    {"Robot1Layer", nullptr},
    {"Raijin1Layer", nullptr},
    {"EagleLayer", make<EagleLayer>},
    {"StarShootLayer", make<StarShootLayer>},
    {"Slime1Layer", make<Slime1Layer>},
    {"Raijin2Layer", nullptr},
    {"Slime2Layer", make<Slime2Layer>},
    {"StarBallLayer", make<StarBallLayer>},
    {"Plane3Layer", nullptr},
}};
// clang-format on

const Kind* find(const std::string& label) {
    auto it = std::find_if(KINDS.begin(), KINDS.end(),
                           [&](const Kind& kind) { return label == kind.label; });
    return it == KINDS.end() ? nullptr : &*it;
}

}  // namespace

namespace EnemyKinds {

EnemyFactory* createFactory(const std::string& label) {
    const Kind* kind = find(label);
    if (!kind) return nullptr;
    EnemyFactory* factory = kind->make ? kind->make() : new UnbuiltKindLayer();
    factory->setLabel(label);
    return factory;
}

bool isKnown(const std::string& label) {
    return find(label) != nullptr;
}

bool isBuilt(const std::string& label) {
    const Kind* kind = find(label);
    return kind && kind->make;
}

const std::vector<std::string>& labels() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> names;
        for (const Kind& kind : KINDS)
            names.emplace_back(kind.label);
        return names;
    }();
    return all;
}

}  // namespace EnemyKinds
