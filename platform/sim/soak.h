// soak.h: the soak runner. It plays the real game with random input (taps anywhere, presses and
// taps of any control on screen, typing, swipes, pauses, relaunches with the clock moved, network
// flaps, advertisement outcomes) and checks after every frame what must always hold
// (CheckInvariants), and at each world's teardown that every bus listener was removed.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace sim {

struct SoakOptions {
    uint64_t seed = 1;
    double minutes = 60; // real time played
    float frameTime = 1.0f / 60.0f;
    std::string dataDir;    // made fresh
    std::string shippedDir; // empty: the repository's data/
};

struct SoakResult {
    bool ok = true;
    std::string failure; // what failed, where and with which seed
    uint64_t frames = 0;
    double played = 0; // real seconds played
    double wallSeconds = 0;
    std::map<std::string, uint64_t> actions; // how often each kind of input was given
    int mostToolsOwned = 0;                  // how far the random player got
    uint64_t battles = 0;                    // frames spent in a battle
};

SoakResult Soak(const SoakOptions& options, const std::function<void(double)>& progress = {});

} // namespace sim
