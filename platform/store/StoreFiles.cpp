// Moving a damaged store aside without replacing anything, the folder lock that
// keeps copies of the game from doing it twice, and permission checks for messages.
#include "platform/store/StoreFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace td {

namespace {
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Renames `from` to `to` only if no `to` exists; errno EEXIST when one does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename without replacing: a new hard link fails on
    // an existing name the same way, then the old name goes.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}
}  // namespace

std::string MoveStoreAside(const std::string& path, int64_t stamp, std::string& error) {
    const std::string base = path + ".unreadable-" + std::to_string(stamp);
    // Far more names than copies of the game that could be started in one second.
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        bool companionTaken = false;
        for (const char* suffix : kStoreCompanionSuffixes) companionTaken |= Exists(aside + suffix);
        if (companionTaken) continue;
        if (!RenameNoReplace(path, aside)) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return "";
        }
        std::vector<std::string> moved;
        for (const char* suffix : kStoreCompanionSuffixes) {
            if (!Exists(path + suffix)) continue;
            // A journal left behind would be read into the new file: the move counts only with it.
            if (!RenameNoReplace(path + suffix, aside + suffix)) {
                error = std::string("its journal '") + path + suffix + "' could not be moved: " + std::strerror(errno);
                // Put everything back as it was found.
                for (const std::string& s : moved) RenameNoReplace(aside + s, path + s);
                RenameNoReplace(aside, path);
                return "";
            }
            moved.push_back(suffix);
        }
        return aside;
    }
    error = "every name up to '" + base + "-1000' is taken";
    return "";
}

StoreFolderLock::StoreFolderLock(const std::string& folder, Mode mode) {
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, mode == Mode::Shared ? LOCK_SH : LOCK_EX) != 0 && errno == EINTR) {
    }
}

StoreFolderLock::~StoreFolderLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) close(fd_);
}

std::string StoreAccessProblem(const std::string& path) {
    if (Exists(path)) {
        if (access(path.c_str(), R_OK) != 0 && IsPermissionErrno(errno)) return "it cannot be read";
        if (access(path.c_str(), W_OK) != 0 && IsPermissionErrno(errno)) return "it cannot be written";
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    // New files and SQLite's journals are made next to the store.
    if (access(folder.c_str(), W_OK | X_OK) != 0 && IsPermissionErrno(errno))
        return "its folder '" + folder + "' cannot be written";
    return "";
}

bool IsPermissionErrno(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace td
