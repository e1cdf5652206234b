// save_journal.h: the save files written as one consistent set.
//
// The save rules hand each file's new bytes to the journal (Stage), which marks the file dirty; a
// flush writes every dirty file. When more than one file is written, their new bytes go first into
// one file of our own, the set record (kSetFile), replaced whole by the storage; only then is each
// save file replaced, and the set record emptied once all are in place. A game killed anywhere in
// between finds at its next start (Recover, before any save is read) either an empty set record and
// the old files, or a whole set record whose files it puts in place: never a purchase without its
// price. A set of one file is written directly, unless an unfinished set record waits on the disk.
//
// A write that fails leaves its file dirty (the old file stays as it was); the next flush tries it
// again, and Tick flushes every kRetrySeconds of game clock while anything is dirty after a
// failure. Before each flush every file known to be on the disk is looked for: a file that went
// away (the whole folder removed) is dirty again, so a folder made again gets every file.
//
// While a Batch is open, Stage only marks; the last Batch to close flushes. Outside a Batch each
// Stage flushes at once.
//
// The state lives in the process; start-up begins it afresh (Begin) for each game world.
#pragma once
#include "engine/date_time.h"
#include "engine/services.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SaveJournal {

// The set record's name in the storage folder.
inline constexpr std::string_view kSetFile = "progress.journal";
// How often a failed save is tried again, in seconds of game clock.
inline constexpr float kRetrySeconds = 5.0f;

// Forgets every file and failure (a new world, a test).
void Reset();
// Reset, then Recover: what start-up does before it reads the saves.
void Begin();
// Puts in place the files of a set record left whole by a game killed mid-flush, then empties it.
// Answers how many files were put in place (one log line when any).
int Recover();

// The file's new bytes; it is dirty until they are written. Flushes at once outside a Batch.
// readsBack: the caller saw these bytes read back as the file's record (see ReadsBack).
void Stage(std::string_view name, std::string bytes, bool readsBack = false);
// The same, but a file whose bytes are the ones last staged or read (and still on the disk) is
// left clean: what a periodic save uses for a file that seldom changes.
void StageIfChanged(std::string_view name, std::string bytes, bool readsBack = false);
// These bytes are what the file on the disk holds (it was just read): a folder made again gets them.
void Known(std::string_view name, std::string_view bytes, bool readsBack = false);
// Whether these are the bytes last written or read for that file (none waits to be written) and
// were seen to read back as its record then: a backup compares instead of reading them again.
bool ReadsBack(std::string_view name, std::string_view bytes);
// Writes every dirty file as one set. Answers whether nothing is dirty afterwards.
bool Flush();
// Writes these files (name, bytes; names of the save set only) to that storage as one set, now,
// whether or not a game world runs: what replaces the whole progress (an imported code) uses it,
// so a kill midway leaves the old progress or the new, and an older unfinished set record can no
// longer be put over it at the next start. Answers the first failure, if any.
struct NamedBytes {
    std::string name;
    std::string bytes;
};
eng::NamedWrite WriteWholeSet(eng::Storage& storage, const std::vector<NamedBytes>& files);

// The game clock that went by: after a failure, a flush every kRetrySeconds while anything is dirty.
void Tick(float seconds);

// Hold defers flushes until its Release (the last one to release flushes); Abandon gives up a
// hold without flushing (a game world that ends without a pause or a quit, as a crash would).
void Hold();
void Release();
void Abandon();

// Holds while it lives.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

// What the player's saves are like now.
bool Ok();                                  // the last flush wrote everything
std::vector<std::string> DirtyFiles();       // names not yet written, in save order
std::optional<eng::DateTime> LastSaved();    // local time of the last flush that wrote everything
const std::string& Error();                  // the last failure's reason; empty once saving works

} // namespace SaveJournal
