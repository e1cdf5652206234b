// save_notice.h: short notices about the player's progress on the disk (a save that failed and
// works again, progress restored from a backup, a folder held by another game, a save that cannot
// be read). Anything may post one without a scene at hand; the main screen takes them from this
// queue and shows the newest on a small card near the top.
//
// A notice is either passing (it shows for a few seconds, then goes) or persistent (it stays until
// Clear() with its key, or until another notice of the same key replaces it). A key groups the
// notices of one concern ("saving", "folder", ...), so "Progress saved" replaces "Can't save…".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace SaveNotice {

struct Notice {
    std::string key;
    std::string text;
    bool persistent = false;
};

// Posts a notice. A notice of the same key as the one showing (or waiting) replaces it.
void Show(std::string text, bool persistent, std::string_view key = "general");
// Takes away the notice of that key, showing or waiting.
void Clear(std::string_view key);

// What the screen shows now: the newest notice, or nullptr when there is none. Changes only
// through Show and Clear (and Age, when a passing notice's time is up).
const Notice* Current();
// Counts up whenever Current() changes, so a screen lays its card out only then.
uint32_t Revision();
// Lets the game clock run on the current notice: a passing one goes after kPassingSeconds.
void Age(float seconds);
// How long a passing notice shows.
inline constexpr float kPassingSeconds = 4.0f;

// Forgets every notice (a new game world, a test).
void Reset();

} // namespace SaveNotice
