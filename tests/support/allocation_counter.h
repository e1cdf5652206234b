// allocation_counter.h: counts the heap allocations a stretch of a test makes, to hold the promise
// that an idle frame does not allocate. Counting needs the sanitizer build (its allocator hooks);
// elsewhere Available() is false and the test skips.
#pragma once
#include <atomic>
#include <cstddef>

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
        return false;
#endif
    }
    void Start() {
        allocation_detail::count = 0;
        allocation_detail::counting = true;
    }
    // The allocations since Start.
    int Stop() {
        allocation_detail::counting = false;
        return allocation_detail::count.load();
    }
};

} // namespace testing_support
