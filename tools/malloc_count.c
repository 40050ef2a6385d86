/* A malloc counter preloaded from outside the process, to check the game's own allocation
 * figures: every malloc, calloc, realloc and aligned allocation of the whole process is counted
 * and the total is written to stderr at exit.
 *
 *   LD_PRELOAD=build/tools/libmalloc_count.so saucer --headless ... --frames N
 *
 * Two runs of the same seed with different --frames give the allocations of the frames between.
 */
#include <errno.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <unistd.h>

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

static atomic_long g_allocations;

/* Written with write(2): stdio may allocate, and the process is on its way out. */
__attribute__((destructor)) static void report(void) {
    char line[64];
    int n = snprintf(line, sizeof line, "malloc_count: %ld\n", atomic_load(&g_allocations));
    if (n > 0 && write(2, line, (size_t)n) < 0) return;
}

static void count(void) {
    atomic_fetch_add_explicit(&g_allocations, 1, memory_order_relaxed);
}

void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
    count();
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
