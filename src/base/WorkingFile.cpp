// The working file of a run and its two ends (see WorkingFile.h).
#include "base/WorkingFile.h"

#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "base/SystemError.h"

namespace base {

namespace {

// One byte far beyond any database's end carries the lock: the engine's own
// locks on the file (flock) never meet it, and an open file description's lock
// stays while the engine opens and closes the same file in this process.
bool LockFar(int fd, bool* busy) {
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = LLONG_MAX - 1;
    lk.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lk) == 0) return true;
    *busy = errno == EAGAIN || errno == EACCES;
    return false;
}

bool Fail(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
    return false;
}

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

// A rename is on the disk once its folder is: 0, or the system's error.
int SyncFolderOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    const int dir = ::open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const int err = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return err;
}

}  // namespace

std::string WorkingName(const std::string& destination) { return destination + ".convertendo"; }
std::string IncompleteName(const std::string& destination) { return destination + ".incompleto"; }

TWorkingFile::~TWorkingFile() { Release(); }

void TWorkingFile::Release() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
}

void TWorkingFile::Discard() {
    if (FFd >= 0) ::unlink(FPath.c_str());
    Release();
}

TWorkingFile::TClaim TWorkingFile::Claim(const std::string& destination, std::string* reason) {
    Release();
    FDestination = destination;
    FPath = WorkingName(destination);
    // The name is checked again after the lock: a run that finished meanwhile
    // has renamed the file locked here to its destination.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool made = false;
        int fd = ::open(FPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST) continue;
            made = true;
        }
        if (fd < 0) {
            Fail(reason, errno == ELOOP ? "é um link simbólico" : SystemErrorText(errno));
            return TClaim::Failed;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            Fail(reason, "não é um arquivo comum");
            return TClaim::Failed;
        }
        bool busy = false;
        if (!LockFar(fd, &busy)) {
            const int err = errno;
            ::close(fd);
            if (busy) {
                Fail(reason, "está em uso por outra conversão em andamento");
                return TClaim::Busy;
            }
            Fail(reason, SystemErrorText(err));
            return TClaim::Failed;
        }
        struct stat named {};
        if (::stat(FPath.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) {
            ::close(fd);
            continue;
        }
        FFd = fd;
        return made ? TClaim::New : TClaim::Leftover;
    }
    Fail(reason, "outro processo troca o arquivo a todo instante");
    return TClaim::Failed;
}

bool TWorkingFile::CopyFrom(const std::string& from, std::string* reason, int* error) {
    if (error) *error = 0;
    if (FFd < 0) return Fail(reason, "arquivo de trabalho não reservado");
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error) *error = errno;
        return Fail(reason, SystemErrorText(errno));
    }
    struct stat st {};
    int err = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    if (err) {
        ::close(in);
        if (error) *error = err;
        return Fail(reason, SystemErrorText(err));
    }
    if (::ftruncate(FFd, 0) != 0 || ::lseek(FFd, 0, SEEK_SET) != 0) err = errno;
    std::vector<char> buf(1 << 20);
    while (!err) {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            err = errno;
            break;
        }
        if (r == 0) break;
        if (!WriteAll(FFd, buf.data(), static_cast<size_t>(r))) err = errno;
    }
    ::close(in);
    if (err) {
        // Nothing that could pass for a database stays behind.
        const int truncated = ::ftruncate(FFd, 0);
        (void)truncated;
        if (error) *error = err;
        return Fail(reason, SystemErrorText(err));
    }
    return true;
}

int TWorkingFile::Flush() {
    if (FFd < 0) return EBADF;
    return ::fsync(FFd) == 0 ? 0 : errno;
}

bool TWorkingFile::Finish(std::string* reason, int* folderError) {
    if (::renameat2(AT_FDCWD, FPath.c_str(), AT_FDCWD, FDestination.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return Fail(reason, SystemErrorText(errno));
        // A file system without the no-replace rename: a hard link fails the same way on a taken name.
        if (::link(FPath.c_str(), FDestination.c_str()) != 0) return Fail(reason, SystemErrorText(errno));
        ::unlink(FPath.c_str());
    }
    FPath = FDestination;
    const int folder = SyncFolderOf(FPath);
    if (folderError) *folderError = folder;
    return true;
}

bool TWorkingFile::KeepIncomplete(std::string* reason) {
    const std::string incompleto = IncompleteName(FDestination);
    if (::rename(FPath.c_str(), incompleto.c_str()) != 0) return Fail(reason, SystemErrorText(errno));
    FPath = incompleto;
    // An incomplete file is no conversion: its name undone by a crash costs nothing.
    (void)SyncFolderOf(FPath);
    return true;
}

}  // namespace base
