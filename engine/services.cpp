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
    if (!g_current) {
        std::fprintf(stderr, "no game world: services are not set\n");
        std::abort();
    }
    return *g_current;
}

void SetCurrentServices(Services* services) { g_current = services; }
bool HasCurrentServices() { return g_current != nullptr; }

} // namespace eng
