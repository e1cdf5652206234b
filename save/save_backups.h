// save_backups.h: the last good sets of save files, kept beside them so damage costs little.
//
// After a set was saved, a copy of every save file is packed into one backup file of its own
// ("backup.1.set" to "backup.3.set" in the storage folder, written whole like a save): only when
// the set changed since the newest backup and at least kMinSecondsApart of the device's clock
// later, so a frequent save costs a compare. A new backup goes into the slot of the oldest, so the
// last kSlots good sets are kept. Each pack carries a sequence number, the time it was made, every
// file's bytes and a checksum; a pack is good only when its checksum holds and every file in it
// reads back as its record.
//
// At start-up, when a save file of the set was read and is damaged (it does not read back as its
// record), the damaged file is moved aside and the newest good backup replaces the set; the player
// is told from when the progress is. Nothing is done while the storage refuses changes (another
// game holds the folder, a file cannot be read).
#pragma once
#include "engine/date_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SaveBackups {

inline constexpr int kSlots = 3;
inline constexpr double kMinSecondsApart = 60;

// "backup.1.set" for slot 1, and so on.
std::string SlotName(int slot);

struct Pack {
    uint64_t sequence = 0;
    eng::DateTime made{};
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
};
std::string Encode(const Pack& pack);
// The pack, or nothing when the bytes are not a whole pack whose checksum holds.
std::optional<Pack> Decode(std::string_view bytes);

// Whether these bytes read back as the record saved under that file name.
bool ReadsBackAs(std::string_view fileName, std::string_view bytes);

// After every successful save of the whole set: keeps a backup of it when it is due (see above;
// evenIfRecent: whatever the time since the last one, as when the player leaves the app).
// Answers whether one was written.
bool AfterSetSaved(bool evenIfRecent = false);

// Start-up, before the saves are read: a damaged save file is replaced, with the rest of its set,
// by the newest good backup. Answers the time that backup was made when it did.
std::optional<eng::DateTime> RestoreDamagedSet();

// "14:05": the hour and minute of a local time.
std::string ClockText(eng::DateTime time);

// Forgets what the last backup held and when (start-up does this, so it asks the folder again).
void Forget();

} // namespace SaveBackups
