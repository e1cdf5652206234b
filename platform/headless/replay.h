// replay.h: a recording (platform/host/recording.h) played back on the headless game to check
// that the game does the same again.
#pragma once
#include "platform/host/recording.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace headless {

struct ReplayOptions {
    std::string dataDir;    // empty: a fresh temporary folder, removed afterwards; else an empty folder
    std::string shippedDir; // the balance tables (empty: the default)
    int checkEvery = 0;     // check the states at frames that are multiples of this (0: every one kept)
};

struct ReplayResult {
    enum class Outcome { Same, Differs, Error };
    Outcome outcome = Outcome::Error;
    std::string message;
    uint64_t frames = 0; // frames replayed
    int checks = 0;      // states compared
    uint64_t frame = 0;  // Differs: the frame of the first difference
    std::string field;   // Differs: the first field that differs
    nlohmann::json recorded, replayed;
    nlohmann::json Json() const; // the one-line report
};

// Plays the recording on the headless game and compares the states.
ReplayResult Replay(const host::Recording& recording, const ReplayOptions& options);

} // namespace headless
