// A file a run writes as it goes, with its places and free names (see RunFile.h).
#include "run/RunFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>

#include "base/SystemError.h"

namespace {
constexpr qsizetype kBuffer = 64 * 1024;
// Names tried in one place before it counts as taken by other runs.
constexpr int kNomes = 99;

// One byte far beyond any file's end carries the lock; it is the open file
// description's, so the process holds it until the file is closed.
enum class Trava { Tomada, Ocupada, Falhou };
Trava Travar(int fd) {
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = LLONG_MAX - 1;
    lk.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lk) == 0) return Trava::Tomada;
    return errno == EAGAIN || errno == EACCES ? Trava::Ocupada : Trava::Falhou;
}

QString Motivo(int err) { return QString::fromStdString(base::SystemReason(err)); }

// Removes the file at `path` only while it is the one open as `fd`: a file
// that took its place is someone else's.
void RemoveOwn(int fd, const QString& path) {
    struct stat aberto {}, nome {};
    const QByteArray p = QFile::encodeName(path);
    if (::fstat(fd, &aberto) == 0 && ::stat(p.constData(), &nome) == 0 && nome.st_dev == aberto.st_dev &&
        nome.st_ino == aberto.st_ino)
        ::unlink(p.constData());
}
}  // namespace

TRunFile::~TRunFile() { Close(); }

void TRunFile::Begin(const QStringList& folders, const QString& stem, const QString& suffix) {
    Close();
    FFolders = folders;
    FStem = stem;
    FSuffix = suffix;
    FPlace = -1;
    FPath.clear();
    FTaken.clear();
    FLost = false;
    FFalhas.clear();
}

bool TRunFile::Open() {
    if (FFd >= 0) return true;
    return !FLost && OpenFrom(0, QByteArray());
}

bool TRunFile::OpenFrom(int place, const QByteArray& carried) {
    for (int p = place; p < FFolders.size(); ++p) {
        const QString folder = FFolders[p];
        if (folder.isEmpty()) continue;
        for (int n = 1; n <= kNomes && FFd < 0; ++n) {
            const QString taken = n == 1 ? FStem : QString("%1-%2").arg(FStem).arg(n);
            const QString path = QDir(folder).absoluteFilePath(taken + FSuffix);
            // No link is followed: the temporary folder is everyone's.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd < 0) {
                FFalhas.push_back({path, Motivo(errno), true});
                break;
            }
            const Trava t = Travar(fd);
            if (t == Trava::Ocupada) {
                ::close(fd);
                continue;
            }
            // Emptied only once it is this run's: another run's file is never cut.
            if (t == Trava::Falhou || ::ftruncate(fd, 0) != 0) {
                FFalhas.push_back({path, Motivo(errno), true});
                ::close(fd);
                break;
            }
            FFd = fd;
            FPlace = p;
            FPath = path;
            FTaken = taken;
            FWritten = 0;
        }
        if (FFd < 0) continue;
        if (WriteAll(carried.constData(), carried.size())) return true;
        const int err = errno;
        FFalhas.push_back({FPath, Motivo(err), false});
        RemoveOwn(FFd, FPath);
        ::close(FFd);
        FFd = -1;
    }
    // Nothing more is kept for a file that has no place: memory stays bounded.
    FLost = true;
    FBuffer.clear();
    return false;
}

bool TRunFile::WriteAll(const char* p, qint64 n, qint64* done) {
    if (done) *done = 0;
    while (n > 0) {
        const ssize_t w = ::write(FFd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= w;
        FWritten += w;
        if (done) *done += w;
    }
    return true;
}

void TRunFile::MoveOn(int err) { MoveOn(Motivo(err)); }

void TRunFile::MoveOn(const QString& motivo) {
    FFalhas.push_back({FPath, motivo, false});
    // What the failed place took goes along, read back from it; the rest is still buffered.
    QByteArray carried(qsizetype(FWritten), Qt::Uninitialized);
    qint64 got = 0;
    while (got < FWritten) {
        const ssize_t r = ::pread(FFd, carried.data() + got, size_t(FWritten - got), got);
        if (r <= 0) break;
        got += r;
    }
    carried.truncate(qsizetype(got));
    carried += FBuffer;
    FBuffer.clear();
    RemoveOwn(FFd, FPath);
    ::close(FFd);
    FFd = -1;
    OpenFrom(FPlace + 1, carried);
}

void TRunFile::Check() {
    if (FFd < 0) return;
    struct stat aberto {}, nome {};
    if (::fstat(FFd, &aberto) != 0) return;
    const QByteArray path = QFile::encodeName(FPath);
    if (::stat(path.constData(), &nome) == 0) {
        if (nome.st_dev == aberto.st_dev && nome.st_ino == aberto.st_ino) return;
        MoveOn(QString::fromUtf8("outro arquivo tomou o seu lugar"));
        return;
    }
    const int err = errno;
    const bool pastaExiste = ::access(QFile::encodeName(QFileInfo(FPath).absolutePath()).constData(), F_OK) == 0;
    MoveOn(err == ENOENT && pastaExiste ? QString::fromUtf8("o arquivo foi apagado") : Motivo(err));
}

void TRunFile::Write(const QByteArray& bytes) {
    if (FLost) return;
    FBuffer += bytes;
    if (FBuffer.size() >= kBuffer) Flush();
}

bool TRunFile::Flush() {
    if (FFd < 0 && !Open()) return false;
    if (FBuffer.isEmpty()) return true;
    qint64 done = 0;
    if (!WriteAll(FBuffer.constData(), FBuffer.size(), &done)) {
        const int err = errno;
        // The part the system took is read back from the file; the rest goes along as it is.
        FBuffer.remove(0, qsizetype(done));
        MoveOn(err);
        return FFd >= 0;
    }
    FBuffer.clear();
    return true;
}

void TRunFile::Rewrite(const QByteArray& bytes) {
    FBuffer.clear();
    if (FFd >= 0 && (::ftruncate(FFd, 0) != 0 || ::lseek(FFd, 0, SEEK_SET) != 0)) {
        FFalhas.push_back({FPath, Motivo(errno), false});
        RemoveOwn(FFd, FPath);
        ::close(FFd);
        FFd = -1;
        OpenFrom(FPlace + 1, bytes);
        return;
    }
    FWritten = 0;
    FBuffer = bytes;
    Flush();
}

void TRunFile::Close() {
    if (FFd < 0) return;
    Flush();
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
}

void TRunFile::Remove() {
    FBuffer.clear();
    if (FFd >= 0) {
        RemoveOwn(FFd, FPath);
        ::close(FFd);
        FFd = -1;
    }
}

std::vector<TRunFile::TFalha> TRunFile::TakeFailures() {
    std::vector<TFalha> out;
    out.swap(FFalhas);
    return out;
}
