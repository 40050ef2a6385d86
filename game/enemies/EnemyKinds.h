#pragma once

#include <string>
#include <vector>

class EnemyFactory;

// Every enemy kind by its factory's label ("CrowLayer"): the one place a new kind is
// registered. The roster and the sandbox screen create factories through it.
namespace EnemyKinds {

// A new factory (one reference to the caller, not yet initialised) for label; null for an
// unknown label.
EnemyFactory* createFactory(const std::string& label);
// Whether label names a kind of the game.
bool isKnown(const std::string& label);
// Every label, in the order of the roster's list of kinds.
const std::vector<std::string>& labels();

}  // namespace EnemyKinds
