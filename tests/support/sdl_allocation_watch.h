/*
 * Records the largest single block SDL requests while a piece of work runs. The constructor saves
 * SDL's current allocator functions before installing wrappers that note the size and forward the
 * call; the destructor puts them back. The state is static and shared, so watches must not
 * overlap: a second would save the wrappers as the originals, and they would call themselves.
 */
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>

namespace dd::test {

// The largest block SDL asks for while `watching`, through SDL's own allocator.
struct AllocationWatch {
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::atomic<bool> watching{false};
    static inline std::atomic<std::size_t> largest{0};

    static void note(std::size_t bytes) {
        if (!watching) return;
        std::size_t seen = largest;
        // A failed exchange reloads seen: if 300 races with another thread's 400, seen becomes 400
        // and the loop ends.
        while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
        }
    }
    static void* onMalloc(std::size_t size) {
        note(size);
        return malloc_(size);
    }
    static void* onCalloc(std::size_t count, std::size_t size) {
        note(count * size);
        return calloc_(count, size);
    }
    static void* onRealloc(void* p, std::size_t size) {
        note(size);
        return realloc_(p, size);
    }
    static void onFree(void* p) { free_(p); }

    AllocationWatch() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        SDL_SetMemoryFunctions(onMalloc, onCalloc, onRealloc, onFree);
    }
    ~AllocationWatch() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }

    template <typename Work>
    std::size_t largestDuring(Work&& work) {
        largest = 0;
        watching = true;
        work();
        watching = false;
        return largest;
    }
};

}  // namespace dd::test
