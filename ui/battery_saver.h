// battery_saver.h: the player's battery saver, a setting of this device: while it is on the
// game draws 30 frames a second everywhere but in a battle (the backend's frame pacer asks).
// It is kept in a small file of its own in the save folder, apart from the save files.
#pragma once
#include <string_view>

namespace BatterySaver {

// The file that keeps it: "on" or "off".
inline constexpr std::string_view kFile = "BatterySaver.txt";

// Whether it is on; read from the current world's storage the first time it is asked in a world
// (off when there is no world, no file or a file that says anything else).
bool On();
// Turns it on or off and writes the file (a write that fails leaves it set for this run).
void Set(bool on);

} // namespace BatterySaver
