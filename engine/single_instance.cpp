#include "engine/single_instance.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void RegisterInstanceReset(void (*reset)()) {
    auto& resets = Resets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetAllInstances() {
    for (void (*reset)() : Resets()) reset();
}

} // namespace eng
