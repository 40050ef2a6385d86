#pragma once

// Counts heap allocations (every operator new) while counting is on, for tests, benchmarks and
// the runner's frame report that show a warm path allocates nothing. The object that defines
// these replaces the global operator new and delete of any binary that calls them; binaries
// that never do keep the standard ones.
namespace allocation_counter {

void start();
void stop();
// Allocations counted since the last reset().
long count();
void reset();

}  // namespace allocation_counter
