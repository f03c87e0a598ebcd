// A byte-for-byte copy into a file that the copy itself creates (see FileCopy.h).
#include "lib/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// write() may take fewer bytes than asked for, so the loop advances by what it took. It retries on
// EINTR, and any other error returns false with errno left set.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
}  // namespace

// reason receives strerror's text for the first error met, and may be null.
bool CopyFileExclusive(const std::string& from, const std::string& to, std::string* reason) {
    auto fail = [reason](int err) {
        if (reason) *reason = std::strerror(err);
        return false;
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(errno);
    struct stat st{};
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return fail(err);
    }
    // Anything that is not a regular file, such as a directory or a device, is refused with
    // EISDIR's message before the target is created.
    if (!S_ISREG(st.st_mode)) {
        ::close(in);
        return fail(EISDIR);
    }
    // O_EXCL makes the open fail with EEXIST if the target already exists, so an existing file is
    // never overwritten, and the unlink below removes only a file this call created.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(err);
    }
    // The data is copied in 1 MiB chunks through a heap buffer.
    std::vector<char> buf(1 << 20);
    int err = 0;
    for (;;) {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) { err = errno; break; }
        if (r == 0) break;
        if (!WriteAll(out, buf.data(), static_cast<size_t>(r))) { err = errno; break; }
    }
    // fsync runs before success is reported, and a failing close counts as an error too, because
    // either can be the first sign that the disk is full.
    if (!err && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && !err) err = errno;
    ::close(in);
    if (err) {
        // The file is ours (created above): a partial copy must not pass for a database.
        ::unlink(to.c_str());
        return fail(err);
    }
    return true;
}
