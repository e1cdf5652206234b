// save_system.cpp: writing and reading the save files in the storage folder.
#include "save/save_system.h"

#include "engine/log.h"
#include "engine/services.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TALLORDER_ASSEMBLY_NAME
#define TALLORDER_ASSEMBLY_NAME "TallOrder"
#endif

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename survive a power cut as well; where the folder cannot be synced the
// rename still happened, so a failure here is not worth a message.
void SyncFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Writes the whole file under a temporary name, flushes it and renames it over the old one. On
// any failure the old file stays as it was and the temporary file is removed.
void SaveFile(std::string_view fileName, const std::string& bytes) {
    const std::string path = SaveSystem::PathOf(fileName);
    const std::string temporary = path + std::string(SaveSystem::kTemporarySuffix);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        eng::LogLine(fmt::format("could not save {}: {}; the previous save is kept", path, ErrorText(errno)));
        return;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        eng::LogLine(fmt::format("could not save {}: {}; the previous save is kept", path, ErrorText(error)));
        return;
    }
    SyncFolder(path);
}

// The whole file, or false with the reason it cannot be read.
bool ReadFile(const std::string& path, std::string& bytes, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = ErrorText(errno);
        return false;
    }
    struct stat info {};
    bool ok = true;
    if (::fstat(fd, &info) != 0) {
        problem = ErrorText(errno);
        ok = false;
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(info.st_size) > nrbf::kMaxSaveBytes) {
        problem = fmt::format("{} bytes, more than a save may hold", static_cast<long long>(info.st_size));
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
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
    ::close(fd);
    return ok;
}

// Keeps an unreadable file under another name so the next save does not replace it.
void MoveAside(const std::string& path, std::string_view reason) {
    const std::string damaged = path + std::string(SaveSystem::kDamagedSuffix);
    if (::rename(path.c_str(), damaged.c_str()) == 0) {
        eng::LogLine(fmt::format("save file {} cannot be read ({}); moved it to {} and going on without it",
                                 path, reason, damaged));
    } else {
        eng::LogLine(fmt::format("save file {} cannot be read ({}) and could not be moved aside: {}", path,
                                 reason, ErrorText(errno)));
    }
}

template <class Record> std::optional<Record> LoadFile(std::string_view fileName) {
    const std::string path = SaveSystem::PathOf(fileName);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        eng::LogLine("save file not found in" + path);
        return std::nullopt;
    }
    std::string bytes;
    std::string problem;
    if (!ReadFile(path, bytes, problem)) {
        MoveAside(path, problem);
        return std::nullopt;
    }
    nrbf::ReadResult<Record> result = nrbf::Parse<Record>(bytes);
    switch (result.status) {
    case nrbf::ReadStatus::Ok:
        return std::move(result.record);
    case nrbf::ReadStatus::OtherRoot:
        return std::nullopt; // another record, or none: not ours to keep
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
    SaveFile(kPlayerFile, nrbf::Write(PlayerView(gameData), AssemblyName()));
}

void SaveSystem::SaveProducts(const std::vector<LiftToolData>& liftTools,
                              const std::vector<ModelData>& models) {
    nrbf::ProductDataView view;
    view.LiftTools = &liftTools;
    view.Models = &models;
    SaveFile(kProductsFile, nrbf::Write(view, AssemblyName()));
}

void SaveSystem::SaveTimeOffline(eng::DateTime timeOffline) {
    SaveFile(kTimeOfflineFile, nrbf::Write(OfflineData(timeOffline), AssemblyName()));
}

void SaveSystem::SaveStartSessionDay(eng::DateTime lateDate, int32_t dayPlay) {
    SaveFile(kStartSessionDayFile, nrbf::Write(StartSessionDay(lateDate, dayPlay), AssemblyName()));
}

void SaveSystem::SaveSettingsData(bool isMusicOn, bool isHapticOn) {
    SaveFile(kSettingsFile, nrbf::Write(SettingsData(isMusicOn, isHapticOn), AssemblyName()));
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
