// save_system.cpp: writing and reading the save files in the storage folder.
#include "save/save_system.h"

#include "engine/log.h"
#include "engine/services.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <variant>
#include <vector>

#ifndef TALLORDER_ASSEMBLY_NAME
#define TALLORDER_ASSEMBLY_NAME "TallOrder"
#endif

namespace {

// ---------------------------------------------------------------- system calls

// A call that a signal interrupted is simply made again.
template <class Call> auto Retried(Call call) {
    for (;;) {
        const auto result = call();
        if (result == -1 && errno == EINTR) continue;
        return result;
    }
}

int Open(const std::string& path, int flags, mode_t mode = 0) {
    return Retried([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

// Closes a descriptor. Linux releases it even when close reports EINTR, so closing again could
// close a descriptor opened meanwhile; an interrupted close counts as done.
bool Close(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
}

bool LinkStat(const std::string& path, struct stat& info) {
    return Retried([&] { return ::lstat(path.c_str(), &info); }) == 0;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = Retried([&] { return ::write(fd, p, left); });
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// ---------------------------------------------------------------- paths

// A save path split into its folder (with the trailing separator) and the file's own name.
struct Place {
    std::string folder;
    std::string name;
};

Place PlaceOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {"./", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Makes the folder and any missing parents, private to the player: 0 or the error.
int MakeFolders(const std::string& folder) {
    for (size_t end = folder.find('/', 1); end != std::string::npos; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (Retried([&] { return ::mkdir(part.c_str(), 0700); }) != 0 && errno != EEXIST) return errno;
    }
    struct stat info {};
    if (Retried([&] { return ::stat(folder.c_str(), &info); }) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// What a failed save leaves on the disk, for its log line.
std::string WhatIsKept(const std::string& path) {
    struct stat info {};
    if (LinkStat(path, info) && S_ISREG(info.st_mode)) return "the previous save is kept";
    return "there is no earlier save of it, so this progress is not on the disk";
}

// ---------------------------------------------------------------- temporary files

constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Random enough to make a clash unlikely; O_EXCL makes a clash harmless.
std::string RandomLetters() {
    static uint64_t state = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    state += 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(now.tv_nsec) << 1) ^
             (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(now.tv_sec);
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::string letters(SaveSystem::kTemporaryLetters, 'x');
    for (char& c : letters) {
        c = kNameLetters[z % kNameLetters.size()];
        z /= kNameLetters.size();
    }
    return letters;
}

// Creates a new temporary file beside `path`, never opening anything that is already there (a
// planted link, a folder, a pipe): its descriptor, or -1 with errno set.
int CreateTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + std::string(SaveSystem::kTemporaryMark) + RandomLetters();
        const int fd = Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Whether a name in the save folder is one of the game's temporary files for the save `base`: the
// base, the mark and the random letters, or the single fixed name older builds used.
bool IsTemporaryName(std::string_view entry, std::string_view base) {
    if (entry.size() <= base.size() || entry.substr(0, base.size()) != base) return false;
    const std::string_view rest = entry.substr(base.size());
    if (rest == SaveSystem::kOldTemporarySuffix) return true;
    const std::string_view mark = SaveSystem::kTemporaryMark;
    if (rest.size() != mark.size() + SaveSystem::kTemporaryLetters || rest.substr(0, mark.size()) != mark)
        return false;
    for (const char c : rest.substr(mark.size()))
        if (kNameLetters.find(c) == std::string_view::npos) return false;
    return true;
}

// Makes a finished rename survive a power cut as well; where the folder cannot be synced the
// rename still happened, so a failure here is not worth a message.
void SyncFolder(const std::string& folder) {
    const int fd = Open(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (fd < 0) return;
    (void)Retried([&] { return ::fsync(fd); });
    Close(fd);
}

// ---------------------------------------------------------------- saving

template <class Record> constexpr std::string_view RecordName() {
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

// Writes the whole file under a new temporary name, flushes it and renames it over the old one. A
// file the game would not read back is not written at all. On any failure the old file stays as it
// was and the temporary file is removed.
template <class Record> void SaveFile(std::string_view fileName, const std::string& bytes) {
    const std::string path = SaveSystem::PathOf(fileName);
    if (bytes.size() > nrbf::kMaxSaveBytes) {
        eng::LogLine(
            fmt::format("not saving {}: it would take {} bytes, more than the game reads back ({}); {}", path,
                        bytes.size(), nrbf::kMaxSaveBytes, WhatIsKept(path)));
        return;
    }
    const nrbf::ReadResult<Record> check = nrbf::Parse<Record>(bytes);
    if (check.status != nrbf::ReadStatus::Ok) {
        eng::LogLine(fmt::format("not saving {}: the game could not read it back ({}); {}", path,
                                 check.status == nrbf::ReadStatus::Refused ? check.reason : "another record",
                                 WhatIsKept(path)));
        return;
    }
    const Place place = PlaceOf(path);
    std::string temporary;
    int fd = CreateTemporary(path, temporary);
    int error = fd < 0 ? errno : 0;
    if (fd < 0 && error == ENOENT) {
        // The folder went away while the game ran (removed by hand, a cleaner): make it again.
        error = MakeFolders(place.folder);
        if (error == 0) {
            eng::LogLine(fmt::format("the save folder {} was missing; made it again", place.folder));
            fd = CreateTemporary(path, temporary);
            error = fd < 0 ? errno : 0;
        }
    }
    if (fd < 0) {
        eng::LogLine(fmt::format("could not save {}: {}; {}", path, ErrorText(error), WhatIsKept(path)));
        return;
    }
    bool ok = WriteAll(fd, bytes) && Retried([&] { return ::fsync(fd); }) == 0;
    error = ok ? 0 : errno;
    if (!Close(fd) && ok) {
        ok = false;
        error = errno;
    }
    if (ok && Retried([&] { return ::rename(temporary.c_str(), path.c_str()); }) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        (void)Retried([&] { return ::unlink(temporary.c_str()); });
        eng::LogLine(fmt::format("could not save {}: {}; {}", path, ErrorText(error), WhatIsKept(path)));
        return;
    }
    SyncFolder(place.folder);
    eng::CurrentServices().storage->FileSaved(fileName);
}

// ---------------------------------------------------------------- loading

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

// The whole file, or false with the reason it cannot be read. Nothing but a regular file is read:
// the open neither follows a link nor waits (on a pipe, say), and the file is checked before any
// byte is read.
bool ReadFile(const std::string& path, std::string& bytes, std::string& problem) {
    const int fd = Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = errno == ELOOP ? "it is a symbolic link, not a file" : ErrorText(errno);
        return false;
    }
    struct stat info {};
    bool ok = true;
    if (Retried([&] { return ::fstat(fd, &info); }) != 0) {
        problem = ErrorText(errno);
        ok = false;
    } else if (!S_ISREG(info.st_mode)) {
        problem = KindOf(info.st_mode);
        ok = false;
    } else if (static_cast<unsigned long long>(info.st_size) > nrbf::kMaxSaveBytes) {
        problem = fmt::format("{} bytes, more than a save may hold", static_cast<long long>(info.st_size));
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = Retried([&] { return ::read(fd, bytes.data() + done, bytes.size() - done); });
            if (n < 0) {
                problem = ErrorText(errno);
                ok = false;
                break;
            }
            if (n == 0) break; // shrank while we read: parse what is there
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    Close(fd);
    return ok;
}

// Keeps an unreadable file under another name so the next save does not replace it. When the
// usual name is taken by something that cannot be replaced (a folder), a numbered one is used.
void MoveAside(const std::string& path, std::string_view reason) {
    const std::string damaged = path + std::string(SaveSystem::kDamagedSuffix);
    int error = 0;
    for (int n = 0; n < 10; ++n) {
        const std::string target = n == 0 ? damaged : damaged + "." + std::to_string(n);
        if (Retried([&] { return ::rename(path.c_str(), target.c_str()); }) == 0) {
            eng::LogLine(
                fmt::format("save file {} cannot be read ({}); moved it to {} and going on without it", path,
                            reason, target));
            return;
        }
        error = errno;
        if (error != EISDIR && error != ENOTEMPTY && error != EEXIST && error != ENOTDIR) break;
    }
    eng::LogLine(fmt::format("save file {} cannot be read ({}) and could not be moved aside: {}", path,
                             reason, ErrorText(error)));
}

template <class Record> std::optional<Record> LoadFile(std::string_view fileName) {
    const std::string path = SaveSystem::PathOf(fileName);
    struct stat info {};
    if (!LinkStat(path, info) && (errno == ENOENT || errno == ENOTDIR)) {
        eng::LogLine("save file not found in" + path);
        return std::nullopt;
    }
    std::string bytes;
    std::string problem;
    if (!ReadFile(path, bytes, problem)) {
        MoveAside(path, problem);
        return std::nullopt;
    }
    nrbf::ReadResult<nrbf::SaveRecord> result = nrbf::ParseAny(bytes);
    switch (result.status) {
    case nrbf::ReadStatus::Ok:
        if (Record* record = std::get_if<Record>(&*result.record)) return std::move(*record);
        // Another record at this name is not the player's progress of this kind either; kept aside
        // like a damaged file, so a save does not silently replace it.
        MoveAside(path, fmt::format(
                            "it holds a {} record, not a {} one",
                            std::visit([](const auto& r) { return RecordName<std::decay_t<decltype(r)>>(); },
                                       *result.record),
                            RecordName<Record>()));
        return std::nullopt;
    case nrbf::ReadStatus::OtherRoot:
        MoveAside(path, "its root object is null");
        return std::nullopt;
    case nrbf::ReadStatus::Refused:
        MoveAside(path, result.reason);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::string SaveSystem::PathOf(std::string_view fileName) {
    return eng::CurrentServices().storage->PersistentDataPath() + std::string(fileName);
}

std::string_view SaveSystem::AssemblyName() {
    return TALLORDER_ASSEMBLY_NAME;
}

nrbf::PlayerDataView SaveSystem::PlayerView(const GameData& gameData) {
    nrbf::PlayerDataView view;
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
    view.LiftTools = &liftTools;
    view.Models = &models;
    SaveFile<ProductData>(kProductsFile, nrbf::Write(view, AssemblyName()));
}

void SaveSystem::SaveTimeOffline(eng::DateTime timeOffline) {
    SaveFile<OfflineData>(kTimeOfflineFile, nrbf::Write(OfflineData(timeOffline), AssemblyName()));
}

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

int SaveSystem::RemoveStaleTemporaryFiles() {
    const std::string_view files[] = {kPlayerFile, kProductsFile, kTimeOfflineFile, kStartSessionDayFile,
                                      kSettingsFile};
    std::string folder;
    std::vector<std::string> bases;
    for (std::string_view file : files) {
        Place place = PlaceOf(PathOf(file));
        folder = place.folder; // the same folder for every file: one storage path text
        bases.push_back(std::move(place.name));
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0; // no folder yet: nothing was left behind
    int removed = 0;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        bool ours = false;
        for (const std::string& base : bases)
            ours = ours || IsTemporaryName(name, base);
        if (!ours) continue;
        struct stat info {};
        // Only plain files: a folder or a link of that name is not something a save left.
        if (Retried([&] { return ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW); }) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (Retried([&] { return ::unlinkat(dirFd, entry->d_name, 0); }) == 0) ++removed;
    }
    ::closedir(dir);
    if (removed > 0)
        eng::LogLine(fmt::format("removed {} temporary file{} left by unfinished saves in {}", removed,
                                 removed == 1 ? "" : "s", folder));
    return removed;
}
