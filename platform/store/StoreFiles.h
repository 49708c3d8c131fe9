// The file-system side of the SQLite store: moving a damaged file aside under a
// name no other file has, a lock that lets one copy of the game at a time do so,
// and saying which part of a path the game lacks permission for.
#pragma once

#include <cstdint>
#include <string>

namespace td {

// The companions SQLite keeps next to a store file; they belong to it and move with it.
inline constexpr const char* kStoreCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Renames `path` (and its companions) to `<path>.unreadable-<stamp>`, or to
// `...-<stamp>-2`, `-3`, ... when that name is taken: no existing file is ever
// replaced, even by another process moving aside at the same moment. Returns the
// new name, or empty with `error` set when nothing could be moved.
std::string MoveStoreAside(const std::string& path, int64_t stamp, std::string& error);

// An advisory lock on the data folder, so that no copy of the game is reading a
// damaged store while another moves it aside: SQLite finds a file's journals by
// name, and a copy still reading the old file would take the new file's journal
// for its own. Every copy holds it shared while it opens and checks the file; the
// one that moves a damaged file aside holds it alone, from checking the file once
// more until the new file is made. Without the lock (a folder that cannot be
// opened or locked) the unique names still keep every file.
class StoreFolderLock {
public:
    enum class Mode { Shared, Exclusive };
    StoreFolderLock(const std::string& folder, Mode mode);
    ~StoreFolderLock();
    StoreFolderLock(const StoreFolderLock&) = delete;
    StoreFolderLock& operator=(const StoreFolderLock&) = delete;

private:
    int fd_ = -1;
};

// What the game may not do with the store at `path`: "it cannot be read", "it
// cannot be written" or "its folder '...' cannot be written"; empty when the
// permissions allow everything.
std::string StoreAccessProblem(const std::string& path);

// True for the errno values that mean a lack of permission (a read-only file system included).
bool IsPermissionErrno(int error);

}  // namespace td
