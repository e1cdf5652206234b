// folder_files.h: named files in a folder on a POSIX file system, handled so that nothing planted
// in the folder can hurt the game. Every storage that keeps its files in a real folder (headless,
// desktop, the browser's IndexedDB mount) goes through these.
//
// A read opens only a regular file: a link, a folder, a pipe or a device at the name is never
// opened in a way that could wait on or follow it, and the file is checked before any byte is
// read. A write goes to a temporary file of a fresh name beside the real one ("<file>.tmp." and six
// random letters or digits), created exclusively, so nothing planted at that name (a link, a
// folder) is followed or overwritten; it is flushed to the disk and renamed over the real file. A
// folder that went away while the game ran is made again (private to the player), with one log
// line. A damaged file is moved aside under a name of its own, never over an earlier one. The
// folder is held by one game at a time through an advisory lock. Every system call is made again
// when a signal interrupts it.
#pragma once
#include "engine/services.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::folder_files {

// `folder` is path text with a trailing separator; a file's path is the folder followed directly
// by its name.
NamedRead ReadNamed(const std::string& folder, std::string_view name, size_t maxBytes);
bool HoldsFile(const std::string& folder, std::string_view name);
NamedWrite WriteNamedAtomically(const std::string& folder, std::string_view name, std::string_view bytes);
// Renames the file to its name plus Storage::kDamagedSuffix, or, when that name is taken by
// anything (an earlier damaged copy, a folder), to the first free of ".1", ".2", ...: nothing is
// ever replaced. Refuses once kMaxDamagedCopies are kept.
inline constexpr int kMaxDamagedCopies = 1000;
NamedMove MoveAside(const std::string& folder, std::string_view name);

// The hold of one game on its folder. fd is -1 when it is not held; heldElsewhere says another
// game (another process, or another storage of this one) holds it.
struct FolderLock {
    int fd = -1;
    bool heldElsewhere = false;
};
// Takes the folder's advisory lock without waiting. Where the system has no such locks, or the
// folder cannot be opened, it is neither held nor held elsewhere.
FolderLock LockFolder(const std::string& folder);
void UnlockFolder(FolderLock& lock);
// A folder removed and made again while the game ran is another folder: the lock held on the old
// one is moved to it (without waiting; when another game took it meanwhile, heldElsewhere).
void KeepFolderLocked(FolderLock& lock, const std::string& folder);
int RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string_view>& names);

// Whether a name in the folder is one of the temporary files of writes of `base`: the base, the
// mark and the random letters, or the single fixed name older builds used.
bool IsTemporaryName(std::string_view entry, std::string_view base);

} // namespace eng::folder_files
