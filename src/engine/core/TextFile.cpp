/*
 * Reads a regular file whole into a string, or says in words why it will not. The path is checked
 * before opening, the open descriptor is checked again, and the contents are then read in blocks
 * under a size cap. A failed read leaves the text empty.
 */
#include "engine/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mp {

namespace {
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}
}  // namespace

std::string TextFile::notAFile(const std::string& path) {
    struct stat st {};
    // A failed stat gives the empty answer too, so a missing file is left for read to report.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return kindOf(st.st_mode);
}

bool TextFile::read(const std::string& path, std::string& text, std::string& error, size_t maxBytes) {
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = kindOf(st.st_mode);
        return false;
    }
    // Non-blocking, so a file swapped for a FIFO after the check still cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asks about the file actually opened, since the path may have come to name something else
    // after the first check.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kindOf(st.st_mode);
        return false;
    }
    auto tooBig = [&] {
        error = "is larger than " + std::to_string(maxBytes >> 10) + " KiB";
        return false;
    };
    // Refuses early by the reported size; the loop counts again because the file can grow while it
    // is read.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooBig();
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            text.clear();
            return false;
        }
        if (text.size() + size_t(n) > maxBytes) {
            text.clear();
            return tooBig();
        }
        text.append(buf, size_t(n));
    }
    return true;
}

}  // namespace mp
