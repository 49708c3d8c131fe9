#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace td {

namespace {
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}
}  // namespace

std::string SizeText(size_t bytes) {
    if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("could not be read: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = false;
    if (::fstat(fd, &info) != 0) {
        error = std::string("could not be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = std::string("is not a regular file (") + KindOf(info.st_mode) + ")";
    } else if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        error = "is larger than " + SizeText(maxBytes);
    } else {
        // The file may grow while it is read: one byte past the limit tells. Room
        // for its size now and that byte, grown as more arrives (never past the
        // limit and its byte), so a small file never costs the limit in memory.
        text.assign(static_cast<size_t>(info.st_size) + 1, '\0');
        size_t got = 0;
        ok = true;
        while (got <= maxBytes) {
            if (got == text.size()) text.resize(std::min(text.size() * 2, maxBytes + 1), '\0');
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("could not be read: ") + std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        if (ok && got > maxBytes) {
            error = "is larger than " + SizeText(maxBytes);
            ok = false;
        }
        text.resize(ok ? got : 0);
    }
    ::close(fd);
    return ok;
}

}  // namespace td
