#pragma once

// Counts heap allocations (every operator new) while counting is on, for tests and benchmarks
// that show a warm path allocates nothing. Link AllocationCounter.cpp into the binary once: it
// replaces the global operator new and delete.
namespace allocation_counter {

void start();
void stop();
// Allocations counted since the last reset().
long count();
void reset();

}  // namespace allocation_counter
