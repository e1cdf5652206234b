// save_code.h: the player's whole progress as one text code, to carry it to another device or keep
// it somewhere safe, and the way back.
//
// A code is "TALLORDER-SAVE.<version>:" followed by the base64 of a small container: the number
// of files, then for each its name (one length byte and the letters) and its bytes (a 32-bit
// little-endian length and the bytes as they are stored), then an FNV-1a 64 checksum of all that,
// little-endian. The files are the save files exactly as the folder holds them, byte for byte.
//
// Reading a code checks all of it before anything is touched: the prefix and the version, the
// base64, every length, the checksum, that each name is one of the save files (each at most once,
// the player record always there), that each file fits what the reader takes (nrbf::kMaxSaveBytes)
// and reads back as its own record with the game's reader. Spaces and line breaks inside a code
// are ignored (a code pasted from a message often has them). Texts longer than kMaxCodeChars are
// refused unread.
//
// Replacing the progress is staged: the decoded set waits here until the running game world has
// ended, so nothing the old world saves on its way out can mix into it, and is then written
// through the storage before the new world reads it.
#pragma once
#include "engine/services.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace savecode {

inline constexpr std::string_view kPrefix = "TALLORDER-SAVE.";
inline constexpr int kVersion = 1;
// Our saves are a few tens of kilobytes; a code is refused beyond this many characters.
inline constexpr size_t kMaxCodeChars = size_t{4} << 20;
// Where the settings panel's export keeps the code in the data folder, and where its import looks
// when no code was typed.
inline constexpr std::string_view kExportFile = "tallorder-save.txt";

struct SaveFile {
    std::string name;
    std::string bytes;
};

// The save files of a code, in the order of the game's file list.
struct SaveSet {
    std::vector<SaveFile> files;
};

// What a code holds, for the player to see before replacing: the name, height score and gold of
// its player record.
struct Summary {
    std::string name;
    float height = 0;
    int64_t gold = 0;
};

struct Decoded {
    std::optional<SaveSet> set; // set when the code is good
    Summary summary;
    std::string error;          // why it was refused, in the player's words
};

struct Exported {
    std::optional<std::string> code;
    std::string error;
};

// The save files in the order the code keeps them.
const std::vector<std::string_view>& FileNames();

// The code of a set (the caller checked it; Export does).
std::string Encode(const SaveSet& set);
// Checks a code all through; a refused one says why.
Decoded Decode(std::string_view text);

// The code of the save files the storage holds now (the player record is needed; the others are
// taken when there). Refused when a file cannot be read or is not its record.
Exported Export(eng::Storage& storage);

// Writes every file of a set through the storage as one set (save_journal.h): whatever stops the
// game midway, the next start reads the old progress or this one. Answers the first failure.
eng::NamedWrite WriteSet(eng::Storage& storage, const SaveSet& set);

// What the device does with an exported code besides the file in the data folder: the desktop puts
// it on the clipboard, the browser offers it as a download. A backend sets it once; nullptr: none.
// It answers what it did, in the player's words ("copied to the clipboard"), or nullptr.
using Handoff = const char* (*)(const std::string& code);
void SetHandoff(Handoff handoff);
// Hands the code to the device: what it did, or nullptr when nothing took it.
const char* HandOff(const std::string& code);

// The progress waiting to replace the folder's at the next relaunch.
void Stage(SaveSet set);
bool Staged();
// Writes the staged set (if any) through the storage and forgets it; ok when nothing waited.
eng::NamedWrite WriteStaged(eng::Storage& storage);
// Why the last staged set could not be written in full (empty when it was, or none was staged
// since); Stage clears it.
const std::string& LastImportFailure();

} // namespace savecode
