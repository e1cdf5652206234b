#include "engine/single_instance.h"

#include "engine/log.h"

#include <array>
#include <cstddef>

namespace eng {
namespace {
// A plain array, never destroyed: a world that outlives main (a static one) still clears its
// fields at exit after every other static has gone.
constexpr size_t kMaxInstanceKinds = 64;
std::array<void (*)(), kMaxInstanceKinds> g_resets{};
size_t g_resetCount = 0;
} // namespace

void RegisterInstanceReset(void (*reset)()) {
    for (size_t i = 0; i < g_resetCount; ++i)
        if (g_resets[i] == reset) return;
    if (g_resetCount == kMaxInstanceKinds) {
        LogLine("more kinds of single instance than the reset list holds; raise kMaxInstanceKinds");
        return;
    }
    g_resets[g_resetCount++] = reset;
}

void ResetAllInstances() {
    for (size_t i = 0; i < g_resetCount; ++i) g_resets[i]();
}

} // namespace eng
