/*
 * Routes the global operator new and delete to malloc and free, adding to an atomic counter on
 * each new while the counting flag is on. start() leaves the old count in place, so a fresh
 * measurement needs reset() as well.
 */
#include "engine/base/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

namespace allocation_counter {
void start() {
    g_counting.store(true, std::memory_order_relaxed);
}
void stop() {
    g_counting.store(false, std::memory_order_relaxed);
}
long count() {
    return g_allocations.load();
}
void reset() {
    g_allocations.store(0);
}
}  // namespace allocation_counter

// Out of line, so the compiler never pairs an inlined free() with a new expression.
__attribute__((noinline)) void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    // malloc(0) may return null, which would read as a failure here, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    return std::malloc(size ? size : 1);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
