// folder_files.cpp: reading, writing and moving named files in a folder with plain system calls.
#include "engine/folder_files.h"

#include "engine/log.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::folder_files {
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

bool WriteAll(int fd, std::string_view bytes) {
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

std::string PathOf(const std::string& folder, std::string_view name) {
    return folder + std::string(name);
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
    std::string letters(Storage::kTemporaryLetters, 'x');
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
        temporary = path + std::string(Storage::kTemporaryMark) + RandomLetters();
        const int fd = Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The browser's folder lives in the page's memory until the page copies it out whole, so there a
// flush to the disk has nothing to do and is not asked for.
#ifdef __EMSCRIPTEN__
constexpr bool kFlushes = false;
#else
constexpr bool kFlushes = true;
#endif

// Makes a finished rename survive a power cut as well; where the folder cannot be synced the
// rename still happened, so a failure here is not worth a message.
void SyncFolder(const std::string& folder) {
    if (!kFlushes) return;
    const int fd = Open(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (fd < 0) return;
    (void)Retried([&] { return ::fsync(fd); });
    Close(fd);
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

NamedRead Unreadable(std::string reason) {
    NamedRead read;
    read.status = NamedRead::Status::Unreadable;
    read.reason = std::move(reason);
    return read;
}

NamedRead NotASave(std::string reason) {
    NamedRead read = Unreadable(std::move(reason));
    read.status = NamedRead::Status::NotASave;
    return read;
}

// Why a file could not be opened, in the player's words where the cause is theirs to mend.
std::string OpenFailure(int error) {
    if (error == ELOOP) return "it is a symbolic link, not a file";
    if (error == EACCES || error == EPERM) return "no permission to read it";
    return ErrorText(error);
}

} // namespace

bool IsTemporaryName(std::string_view entry, std::string_view base) {
    if (entry.size() <= base.size() || entry.substr(0, base.size()) != base) return false;
    const std::string_view rest = entry.substr(base.size());
    if (rest == Storage::kOldTemporarySuffix) return true;
    const std::string_view mark = Storage::kTemporaryMark;
    if (rest.size() != mark.size() + Storage::kTemporaryLetters || rest.substr(0, mark.size()) != mark)
        return false;
    for (const char c : rest.substr(mark.size()))
        if (kNameLetters.find(c) == std::string_view::npos) return false;
    return true;
}

bool HoldsFile(const std::string& folder, std::string_view name) {
    struct stat info {};
    return LinkStat(PathOf(folder, name), info) && S_ISREG(info.st_mode);
}

// Writes the whole file under a new temporary name, flushes it and renames it over the old one. On
// any failure the old file stays as it was and the temporary file is removed.
NamedWrite WriteNamedAtomically(const std::string& folder, std::string_view name, std::string_view bytes) {
    const std::string path = PathOf(folder, name);
    std::string temporary;
    int fd = CreateTemporary(path, temporary);
    int error = fd < 0 ? errno : 0;
    if (fd < 0 && error == ENOENT) {
        // The folder went away while the game ran (removed by hand, a cleaner): make it again.
        error = MakeFolders(folder);
        if (error == 0) {
            LogLine(fmt::format("the save folder {} was missing; made it again", folder));
            fd = CreateTemporary(path, temporary);
            error = fd < 0 ? errno : 0;
        }
    }
    if (fd < 0) return {false, ErrorText(error)};
    bool ok = WriteAll(fd, bytes) && (!kFlushes || Retried([&] { return ::fsync(fd); }) == 0);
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
        return {false, ErrorText(error)};
    }
    SyncFolder(folder);
    return {true, {}};
}

// Nothing but a regular file is read: the open neither follows a link nor waits (on a pipe, say),
// and the file is checked before any byte is read.
NamedRead ReadNamed(const std::string& folder, std::string_view name, size_t maxBytes) {
    const std::string path = PathOf(folder, name);
    struct stat info {};
    if (!LinkStat(path, info) && (errno == ENOENT || errno == ENOTDIR)) {
        NamedRead missing;
        if (errno == ENOTDIR) missing.reason = "the data folder " + folder + " is not a folder";
        return missing;
    }
    const int fd = Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A link is never followed, but what it points at may be the player's progress: it stays.
        if (error == ELOOP || S_ISLNK(info.st_mode)) return Unreadable("it is a symbolic link, not a file");
        return Unreadable(OpenFailure(error));
    }
    NamedRead read;
    read.status = NamedRead::Status::Read;
    if (Retried([&] { return ::fstat(fd, &info); }) != 0) {
        read = Unreadable(ErrorText(errno));
    } else if (!S_ISREG(info.st_mode)) {
        read = NotASave(KindOf(info.st_mode));
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        read = NotASave(
            fmt::format("{} bytes, more than a save may hold", static_cast<long long>(info.st_size)));
    }
    if (read.status == NamedRead::Status::Read) {
        std::string& bytes = read.bytes;
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = Retried([&] { return ::read(fd, bytes.data() + done, bytes.size() - done); });
            if (n < 0) {
                read = Unreadable(ErrorText(errno));
                break;
            }
            if (n == 0) break; // shrank while we read: take what is there
            done += static_cast<size_t>(n);
        }
        if (read.status == NamedRead::Status::Read) bytes.resize(done);
    }
    Close(fd);
    return read;
}

// The first free name of kDamagedSuffix, ".1", ".2", ... is taken; whatever stands at a name
// (an earlier damaged copy, a folder, a link) is never replaced. A hard link claims the name
// atomically where the file system has them; elsewhere the name is checked free, then renamed to.
NamedMove MoveAside(const std::string& folder, std::string_view name) {
    const std::string path = PathOf(folder, name);
    const std::string damaged = path + std::string(Storage::kDamagedSuffix);
    struct stat info {};
    if (!LinkStat(path, info)) return {false, {}, ErrorText(errno)};
    const bool linkable = S_ISREG(info.st_mode);
    for (int n = 0; n < kMaxDamagedCopies; ++n) {
        const std::string target = n == 0 ? damaged : damaged + "." + std::to_string(n);
        struct stat there {};
        if (LinkStat(target, there) || errno != ENOENT) continue;
        if (linkable) {
            if (Retried([&] { return ::link(path.c_str(), target.c_str()); }) == 0) {
                if (Retried([&] { return ::unlink(path.c_str()); }) != 0) {
                    const int error = errno;
                    (void)Retried([&] { return ::unlink(target.c_str()); });
                    return {false, {}, ErrorText(error)};
                }
                SyncFolder(folder);
                return {true, target, {}};
            }
            if (errno == EEXIST) continue; // taken meanwhile
            // No hard links here (some file systems, the browser's): the name was just seen free.
        }
        if (Retried([&] { return ::rename(path.c_str(), target.c_str()); }) == 0) {
            SyncFolder(folder);
            return {true, target, {}};
        }
        return {false, {}, ErrorText(errno)};
    }
    return {false, {}, fmt::format("{} damaged copies are already kept beside it", kMaxDamagedCopies)};
}

// An advisory lock on the folder itself (no file of its own in the folder): held while the
// descriptor is open, by this open only, so a second storage of the same process is refused too.
FolderLock LockFolder(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    return {}; // the browser's tab holds its folder through the page (platform/web)
#else
    const int fd = Open(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (fd < 0) return {}; // no folder to hold: its writes fail on their own
    if (Retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) return {fd, false};
    const int error = errno;
    Close(fd);
    return {-1, error == EWOULDBLOCK || error == EAGAIN};
#endif
}

void KeepFolderLocked(FolderLock& lock, const std::string& folder) {
    if (lock.fd < 0) return;
    struct stat held {}, now {};
    if (Retried([&] { return ::fstat(lock.fd, &held); }) != 0 ||
        Retried([&] { return ::stat(folder.c_str(), &now); }) != 0)
        return;
    if (held.st_dev == now.st_dev && held.st_ino == now.st_ino) return;
    UnlockFolder(lock);
    lock = LockFolder(folder);
}

void UnlockFolder(FolderLock& lock) {
    if (lock.fd >= 0) Close(lock.fd); // closing releases the lock
    lock = {};
}

int RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string_view>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0; // no folder yet: nothing was left behind
    int removed = 0;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        bool ours = false;
        for (const std::string_view base : names)
            ours = ours || IsTemporaryName(entryName, base);
        if (!ours) continue;
        struct stat info {};
        // Only plain files: a folder or a link of that name is not something a write left.
        if (Retried([&] { return ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW); }) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (Retried([&] { return ::unlinkat(dirFd, entry->d_name, 0); }) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace eng::folder_files
