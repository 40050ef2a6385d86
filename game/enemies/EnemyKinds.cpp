/*
 * Turns an enemy kind's label into a new factory object through a constant table that pairs each
 * label with a function making that class. Creation and the test for a known label share one
 * search, so they cannot disagree. The list of labels is read from the same table, which makes its
 * row order the order callers see.
 */
#include "game/enemies/EnemyKinds.h"

#include <algorithm>
#include <array>

#include "game/enemies/Cactus.h"
#include "game/enemies/Cloud1.h"
#include "game/enemies/Crow.h"
#include "game/enemies/Dragon.h"
#include "game/enemies/Eagle.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/Meteorite1.h"
#include "game/enemies/ParachuteCactus.h"
#include "game/enemies/Plane1.h"
#include "game/enemies/Plane2.h"
#include "game/enemies/Plane3.h"
#include "game/enemies/Raijin1.h"
#include "game/enemies/Raijin2.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/Slime1.h"
#include "game/enemies/Slime2.h"
#include "game/enemies/StarBall.h"
#include "game/enemies/StarShoot.h"
#include "game/enemies/Ufo1.h"
#include "game/enemies/Vulture.h"

namespace {

template <typename T>
EnemyFactory* make() {
    // Not autoreleased: the one reference of the new object passes to the caller, as
    // EnemyLayer::addFactory() expects when it releases it.
    return new T();
}

struct Kind {
    const char* label;
    EnemyFactory* (*make)();
};

// Adding a kind: include its header above and put make<XLayer> in its row.
// clang-format off
constexpr std::array<Kind, 19> KINDS{{
    {"Ufo1Layer", make<Ufo1Layer>},
    {"DragonLayer", make<DragonLayer>},
    {"ParachuteCactusLayer", make<ParachuteCactusLayer>},
    {"Cloud1Layer", make<Cloud1Layer>},
    {"CrowLayer", make<CrowLayer>},
    {"Meteorite1Layer", make<Meteorite1Layer>},
    {"Plane1Layer", make<Plane1Layer>},
    {"CactusLayer", make<CactusLayer>},
    {"VultureLayer", make<VultureLayer>},
    {"Plane2Layer", make<Plane2Layer>},
    {"Robot1Layer", make<Robot1Layer>},
    {"Raijin1Layer", make<Raijin1Layer>},
    {"EagleLayer", make<EagleLayer>},
    {"StarShootLayer", make<StarShootLayer>},
    {"Slime1Layer", make<Slime1Layer>},
    {"Raijin2Layer", make<Raijin2Layer>},
    {"Slime2Layer", make<Slime2Layer>},
    {"StarBallLayer", make<StarBallLayer>},
    {"Plane3Layer", make<Plane3Layer>},
}};
// clang-format on

const Kind* find(const std::string& label) {
    // A std::string is compared with a C string here, so the match is by content, whole and
    // case-sensitive.
    auto it = std::find_if(KINDS.begin(), KINDS.end(),
                           [&](const Kind& kind) { return label == kind.label; });
    // The pointer stays valid for the whole run, because the table is a constant with static
    // storage.
    return it == KINDS.end() ? nullptr : &*it;
}

}  // namespace

namespace EnemyKinds {

EnemyFactory* createFactory(const std::string& label) {
    const Kind* kind = find(label);
    if (!kind) return nullptr;
    EnemyFactory* factory = kind->make();
    factory->setLabel(label);
    return factory;
}

bool isKnown(const std::string& label) {
    return find(label) != nullptr;
}

const std::vector<std::string>& labels() {
    // Built on the first call and then kept, so the returned reference never dangles and later
    // calls copy nothing.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> names;
        for (const Kind& kind : KINDS)
            names.emplace_back(kind.label);
        return names;
    }();
    return all;
}

}  // namespace EnemyKinds
