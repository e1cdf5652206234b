// allocation_counter.h: counts the heap allocations a stretch of a test makes, to hold the promise
// that an idle frame does not allocate. The sanitizer build counts through its allocator's hooks
// (every allocation of the process), the others through the program's own count of its blocks
// (engine/heap_meter.h: the game's thread's allocations).
#pragma once
#include "engine/heap_meter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testing_support {

namespace allocation_detail {
inline std::atomic<bool> counting{false};
inline std::atomic<int> count{0};
inline void OnMalloc(const volatile void*, size_t) {
    if (counting) ++count;
}
inline void OnFree(const volatile void*) {}
} // namespace allocation_detail

class AllocationCounter {
public:
    // Whether this build can count; the hooks are installed once per process.
    static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(allocation_detail::OnMalloc, allocation_detail::OnFree) != 0;
        return installed;
#else
        return eng::heap::Counted();
#endif
    }
    void Start() {
        allocation_detail::count = 0;
        allocation_detail::counting = true;
        startedAt_ = eng::heap::Allocations();
    }
    // The allocations since Start.
    int Stop() {
        allocation_detail::counting = false;
#if defined(__SANITIZE_ADDRESS__)
        return allocation_detail::count.load();
#else
        return static_cast<int>(eng::heap::Allocations() - startedAt_);
#endif
    }

private:
    uint64_t startedAt_ = 0;
};

} // namespace testing_support
