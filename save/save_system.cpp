// save_system.cpp: writing and reading the save files in the storage folder.
#include "save/save_system.h"

#include "engine/log.h"
#include "engine/services.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_backups.h"
#include "save/save_journal.h"
#include "ui/save_notice.h"

#include <fmt/format.h>

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#ifndef TALLORDER_ASSEMBLY_NAME
// Used only when the build does not define the name itself. It goes into the library record of
// each file saved here; the reader accepts any assembly name, so changing it leaves existing saves
// readable.
#define TALLORDER_ASSEMBLY_NAME "TallOrder"
#endif

namespace {

// Looked up again on each call, so a storage swapped into the services takes effect at once. The
// pointer is dereferenced as it stands: the services must hold a storage before the first save or
// load.
eng::Storage& TheStorage() {
    return *eng::CurrentServices().storage;
}

// What a failed save leaves on the disk, for its log line.
std::string WhatIsKept(std::string_view fileName) {
    // Meaningful only after a save that failed or was refused: the old file has not been replaced
    // then, so a file found under this name is the earlier save.
    if (TheStorage().HoldsFile(fileName)) return "the previous save is kept";
    return "there is no earlier save of it, so this progress is not on the disk";
}

// ---------------------------------------------------------------- saving

template <class Record> constexpr std::string_view RecordName() {
    // The last branch takes every remaining type, so a sixth record kind would be logged as
    // SettingsData until it gets a branch of its own.
    if constexpr (std::is_same_v<Record, PlayerData>)
        return "PlayerData";
    else if constexpr (std::is_same_v<Record, ProductData>)
        return "ProductData";
    else if constexpr (std::is_same_v<Record, OfflineData>)
        return "OfflineData";
    else if constexpr (std::is_same_v<Record, StartSessionDay>)
        return "StartSessionDay";
    else
        return "SettingsData";
}

// Hands the file to the storage, which replaces the old one whole. A file the game would not read
// back is not written at all. On any failure the old file stays as it was.
template <class Record> void SaveFile(std::string_view fileName, std::string bytes, bool onlyIfChanged = false) {
    if (bytes.size() > nrbf::kMaxSaveBytes) {
        eng::LogLine(
            fmt::format("not saving {}: it would take {} bytes, more than the game reads back ({}); {}",
                        SaveSystem::PathOf(fileName), bytes.size(), nrbf::kMaxSaveBytes, WhatIsKept(fileName)));
        return;
    }
    // The bytes last saved (and read back then) need only that compare: a periodic save of a file
    // that seldom changes parses nothing.
    if (!SaveJournal::ReadsBack(fileName, bytes)) {
        const nrbf::ReadResult<Record> check = nrbf::Parse<Record>(bytes);
        if (check.status != nrbf::ReadStatus::Ok) {
            eng::LogLine(fmt::format("not saving {}: the game could not read it back ({}); {}",
                                     SaveSystem::PathOf(fileName),
                                     check.status == nrbf::ReadStatus::Refused ? check.reason : "another record",
                                     WhatIsKept(fileName)));
            return;
        }
    }
    // The journal writes it, with the other files of its set; a failed write is tried again.
    if (onlyIfChanged)
        SaveJournal::StageIfChanged(fileName, std::move(bytes), true);
    else
        SaveJournal::Stage(fileName, std::move(bytes), true);
}

// ---------------------------------------------------------------- loading

// Keeps an unreadable file under another name so the next save does not replace it.
void MoveAside(std::string_view fileName, std::string_view reason) {
    const std::string path = SaveSystem::PathOf(fileName);
    const eng::NamedMove move = TheStorage().MoveAside(fileName);
    if (move.ok) {
        eng::LogLine(fmt::format("save file {} cannot be read ({}); moved it to {} and going on without it", path,
                                 reason, move.target));
        const size_t slash = move.target.rfind('/');
        SaveNotice::Show(fmt::format("Your save was damaged and no backup was found; it is kept as {}",
                                     slash == std::string::npos ? move.target : move.target.substr(slash + 1)),
                         false, "restored");
    }
    else
        eng::LogLine(fmt::format("save file {} cannot be read ({}) and could not be moved aside: {}", path,
                                 reason, move.reason));
}

// A file that is there but cannot be read now: left where it is, and the player is told why
// their progress is not there.
void LeaveUnreadable(std::string_view fileName, std::string_view reason) {
    eng::LogLine(fmt::format("save file {} cannot be read ({}); left it as it is, and the game plays without "
                             "saving until it can be read",
                             SaveSystem::PathOf(fileName), reason));
    SaveNotice::Show(fmt::format("Your progress cannot be read ({}: {}). Playing without saving", fileName, reason),
                     true, "folder");
}

template <class Record> std::optional<Record> LoadFile(std::string_view fileName) {
    eng::NamedRead read = TheStorage().ReadNamed(fileName, nrbf::kMaxSaveBytes);
    switch (read.status) {
    case eng::NamedRead::Status::Missing:
        eng::LogLine(read.reason.empty() ? "save file not found in " + SaveSystem::PathOf(fileName)
                                         : fmt::format("save file {} cannot be read: {}", SaveSystem::PathOf(fileName), read.reason));
        return std::nullopt;
    case eng::NamedRead::Status::Unreadable:
        // Not damage: the player's progress may well be behind it. It stays as it is, and the
        // storage writes nothing while it cannot be read; the next start reads it again.
        LeaveUnreadable(fileName, read.reason);
        return std::nullopt;
    case eng::NamedRead::Status::NotASave:
        MoveAside(fileName, read.reason);
        return std::nullopt;
    case eng::NamedRead::Status::Read: break;
    }
    const std::string& bytes = read.bytes;
    nrbf::ReadResult<nrbf::SaveRecord> result = nrbf::ParseAny(bytes);
    switch (result.status) {
    case nrbf::ReadStatus::Ok:
        if (Record* record = std::get_if<Record>(&*result.record)) {
            SaveJournal::Known(fileName, bytes, true); // what a folder made again gets back, should it vanish
            return std::move(*record);
        }
        // Another record at this name is not the player's progress of this kind either; kept aside
        // like a damaged file, so a save does not silently replace it.
        MoveAside(fileName, fmt::format(
                            "it holds a {} record, not a {} one",
                            std::visit([](const auto& r) { return RecordName<std::decay_t<decltype(r)>>(); },
                                       *result.record),
                            RecordName<Record>()));
        return std::nullopt;
    case nrbf::ReadStatus::OtherRoot:
        MoveAside(fileName, "its root object is null");
        return std::nullopt;
    case nrbf::ReadStatus::Refused:
        MoveAside(fileName, result.reason);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::string SaveSystem::PathOf(std::string_view fileName) {
    // The two parts are joined without adding a separator, so the data path has to end with one.
    return eng::CurrentServices().storage->PersistentDataPath() + std::string(fileName);
}

std::string_view SaveSystem::AssemblyName() {
    return TALLORDER_ASSEMBLY_NAME;
}

// The view borrows the leaderboard by pointer instead of copying it, so it must be used before
// gameData changes or goes away. SavePlayer does so by writing it out within the same expression.
nrbf::PlayerDataView SaveSystem::PlayerView(const GameData& gameData) {
    nrbf::PlayerDataView view;
// Expands to one assignment per saved field, calling the getter named in the field list. A field
// added to that list is picked up here without an edit, provided GameData has its getter.
#define TALLORDER_VIEW_FIELD(type, member, getter, ...) view.member = nrbf::ToView(gameData.getter());
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_VIEW_FIELD)
#undef TALLORDER_VIEW_FIELD
    return view;
}

void SaveSystem::SavePlayer(const GameData& gameData) {
    SaveFile<PlayerData>(kPlayerFile, nrbf::Write(PlayerView(gameData), AssemblyName()));
}

void SaveSystem::SaveProducts(const std::vector<LiftToolData>& liftTools,
                              const std::vector<ModelData>& models) {
    nrbf::ProductDataView view;
    // Both pointers are always set, so an empty list is saved as an array of length 0, never as a
    // null array.
    view.LiftTools = &liftTools;
    view.Models = &models;
    SaveFile<ProductData>(kProductsFile, nrbf::Write(view, AssemblyName()));
}

void SaveSystem::SaveProductsIfChanged(const std::vector<LiftToolData>& liftTools,
                                       const std::vector<ModelData>& models) {
    nrbf::ProductDataView view;
    view.LiftTools = &liftTools;
    view.Models = &models;
    SaveFile<ProductData>(kProductsFile, nrbf::Write(view, AssemblyName()), true);
}

void SaveSystem::SaveTimeOffline(eng::DateTime timeOffline) {
    SaveFile<OfflineData>(kTimeOfflineFile, nrbf::Write(OfflineData(timeOffline), AssemblyName()));
}

// The two values share one file that is replaced whole, so the caller passes both even when only
// one has changed.
void SaveSystem::SaveStartSessionDay(eng::DateTime lateDate, int32_t dayPlay) {
    SaveFile<StartSessionDay>(kStartSessionDayFile,
                              nrbf::Write(StartSessionDay(lateDate, dayPlay), AssemblyName()));
}

void SaveSystem::SaveSettingsData(bool isMusicOn, bool isHapticOn) {
    SaveFile<SettingsData>(kSettingsFile, nrbf::Write(SettingsData(isMusicOn, isHapticOn), AssemblyName()));
}

std::optional<PlayerData> SaveSystem::LoadData() {
    return LoadFile<PlayerData>(kPlayerFile);
}
std::optional<ProductData> SaveSystem::LoadProducts() {
    return LoadFile<ProductData>(kProductsFile);
}
std::optional<OfflineData> SaveSystem::LoadTimeOffline() {
    return LoadFile<OfflineData>(kTimeOfflineFile);
}
std::optional<StartSessionDay> SaveSystem::LoadStartSessionDay() {
    return LoadFile<StartSessionDay>(kStartSessionDayFile);
}
std::optional<SettingsData> SaveSystem::LoadSettingsData() {
    return LoadFile<SettingsData>(kSettingsFile);
}

void SaveSystem::PrepareForLoading() {
    eng::Storage& storage = TheStorage();
    if (storage.HeldElsewhere()) {
        eng::LogLine(fmt::format("another game is using the save folder {}; this one plays without saving",
                                 storage.PersistentDataPath()));
        SaveNotice::Show("Another game is using this save folder. This one plays without saving", true, "folder");
        return;
    }
    RemoveStaleTemporaryFiles();
    if (const std::optional<eng::DateTime> made = SaveBackups::RestoreDamagedSet())
        SaveNotice::Show(fmt::format("Your last save was damaged; progress from {} was restored",
                                     SaveBackups::ClockText(*made)),
                         false, "restored");
}

int SaveSystem::RemoveStaleTemporaryFiles() {
    const std::vector<std::string_view> files = {kPlayerFile, kProductsFile, kTimeOfflineFile,
                                                 kStartSessionDayFile, kSettingsFile,
                                                 SaveJournal::kSetFile};
    const int removed = TheStorage().RemoveStaleTemporaries(files);
    if (removed > 0)
        eng::LogLine(fmt::format("removed {} temporary file{} left by unfinished saves in {}", removed,
                                 removed == 1 ? "" : "s", TheStorage().PersistentDataPath()));
    return removed;
}
