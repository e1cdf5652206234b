/*
 * Keeps the one pointer through which game code reaches the current world's services, and names
 * the advertisement formats.
 */
#include "engine/services.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {
Services* g_current = nullptr;
} // namespace

Services& CurrentServices() {
    assert(g_current && "no game world: services are not set");
    // The assert vanishes when NDEBUG is defined, so this test still stops the program before a
    // null pointer is used.
    if (!g_current) {
        std::fprintf(stderr, "no game world: services are not set\n");
        std::abort();
    }
    return *g_current;
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    }
    return "REWARDED";
}

void SetCurrentServices(Services* services) { g_current = services; }
bool HasCurrentServices() { return g_current != nullptr; }

} // namespace eng
