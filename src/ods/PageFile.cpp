// The file opened read-only, its lock probed, pages read with pread and checked.
#include "ods/PageFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "base/SystemError.h"
#include "ods/Bytes.h"
#include "ods/Database.h"

namespace ods {

// Both overloads only throw. The first one leaves the line at -1 and the scope at Page.
void Damage(uint32_t page, const std::string& detail) { throw EPageDamage(page, detail); }
void Damage(uint32_t page, int line, TDamageScope scope, const std::string& detail) {
    throw EPageDamage(page, detail, line, scope);
}

std::string PageTypeName(uint8_t type) {
    switch (type) {
        case 0: return "página vazia";
        case ptHeader: return "página de cabeçalho";
        case ptPip: return "inventário de páginas";
        case ptTip: return "inventário de transações";
        case ptPointer: return "página de ponteiros";
        case ptData: return "página de dados";
        case ptIndexRoot: return "raiz de índices";
        case ptBtree: return "página de índice";
        case ptBlob: return "página de blob";
        case ptGenerator: return "página de geradores";
        default: return "página desconhecida";
    }
}

namespace {
// A conflict with a lock that an engine takes on a database file it has open:
// fcntl record locks (classic engines) and flock (the embedded engine).
bool HeldByAnother(int fd) {
    // A read-lock probe reports only locks that conflict with it, which means write locks. An
    // engine's shared read locks therefore pass.
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    // Every byte but the last one a lock can name: there the converter claims
    // its own working file (base/WorkingFile.cpp), which it reads back itself.
    probe.l_len = LLONG_MAX - 1;
#ifdef F_OFD_GETLK
    // An OFD probe needs l_pid to be 0, which the zero-initialised struct provides. When nothing
    // conflicts, l_type comes back as F_UNLCK.
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
#else
    if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
#endif
    // A shared non-blocking flock fails only against an exclusive holder. Any other error counts
    // as not held, and a lock that is obtained is released at once.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}
}  // namespace

// The descriptor moves into FFd only after every check has passed. On a throw, the local
// shared_ptr's TFd closes it.
TPageFile::TPageFile(const std::string& path) {
    auto fd = std::make_shared<TFd>();
    fd->Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd->Fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) throw ERefused(TRefusal::Missing, "o arquivo não existe");
        if (e == EACCES || e == EPERM) throw ERefused(TRefusal::NoAccess, "sem permissão de leitura do arquivo");
        throw ERefused(TRefusal::NoAccess, "o arquivo não pode ser aberto para leitura");
    }
    // Directories, devices and pipes are refused here.
    struct stat st {};
    if (::fstat(fd->Fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw ERefused(TRefusal::NotADatabase, "não é um arquivo de banco de dados (não é um arquivo comum)");
    FSize = uint64_t(st.st_size);
    if (HeldByAnother(fd->Fd)) throw ERefused(TRefusal::InUse, "o arquivo está aberto por outro programa");
    FFd = std::move(fd);
}

// Shares the descriptor through the shared_ptr, so the file closes when the last view goes. The
// cache is not copied, and each view builds its own on first Load.
TPageFile::TPageFile(const TPageFile& other)
    : FFd(other.FFd), FSize(other.FSize), FPageSize(other.FPageSize), FPageCount(other.FPageCount),
      FOwnPageNumbers(other.FOwnPageNumbers) {}

TPageFile::TFd::~TFd() {
    if (Fd >= 0) ::close(Fd);
}

// pread leaves the shared file offset alone, so views in different threads do not disturb each
// other. EINTR is retried, and end of file returns a short count.
size_t TPageFile::ReadAt(uint64_t offset, void* buffer, size_t length) const {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(FFd->Fd, static_cast<char*>(buffer) + done, length - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            // The disk failed: not damage in the file, and not to be passed off as a file cut short.
            const int e = errno;
            throw EReadError("erro de leitura do disco na posição " + std::to_string(offset + done) + " (" +
                             base::SystemErrorText(e) + ")");
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return done;
}

void TPageFile::SetLayout(unsigned pageSize, bool ownPageNumbers) {
    FPageSize = pageSize;
    FOwnPageNumbers = ownPageNumbers;
    // For example, a 10 MiB file with 8192-byte pages has 1280 pages. The cache is dropped because
    // its slot size depends on the page size.
    FPageCount = uint32_t(std::min<uint64_t>(FSize / pageSize, 0xFFFFFFFFu));
    FCache.clear();
    FCached.clear();
}

const uint8_t* TPageFile::Load(uint32_t number) {
    // Page 0 is refused because 0 marks an empty slot. Only a nonzero number is flagged as past
    // the end.
    if (number == 0 || number >= FPageCount)
        throw EPageDamage(number, "referência à página " + std::to_string(number) + ", fora do arquivo (" +
                                      std::to_string(FPageCount) + " páginas)",
                          -1, TDamageScope::Page, number != 0);
    if (FCached.empty()) {
        // Allocated on first use: 128 slots of one page each, for example 1 MiB at 8192 bytes.
        FCache.assign(size_t(kSlots) * FPageSize, 0);
        FCached.assign(kSlots, 0);
    }
    // Direct-mapped, so pages n and n+128 evict each other. This is why a returned pointer lasts
    // only until the next call.
    const unsigned slot = number % kSlots;
    uint8_t* p = FCache.data() + size_t(slot) * FPageSize;
    if (FCached[slot] != number) {
        // Emptied before the read, so a failing read cannot leave the slot claiming a page whose
        // bytes were half overwritten.
        FCached[slot] = 0;
        // Fewer bytes than a page: the file was cut short after it was opened.
        if (ReadAt(uint64_t(number) * FPageSize, p, FPageSize) != FPageSize)
            throw EPageDamage(number, "a página está além do fim do arquivo", -1, TDamageScope::Page, true);
        FCached[slot] = number;
    }
    return p;
}

const uint8_t* TPageFile::Page(uint32_t number, uint8_t type) {
    const uint8_t* p = Load(number);
    if (type != 0 && p[0] != type)
        Damage(number, "esperava " + PageTypeName(type) + ", tipo " + std::to_string(type) + "; encontrou tipo " +
                           std::to_string(p[0]));
    // ODS 12 pages carry an encryption bit in byte 1 and their own number at offset 12. A page
    // holding another number is a misplaced copy.
    if (FOwnPageNumbers) {
        if (p[1] & 0x80) Damage(number, kEncryptedPage);
        if (U32(p + 12) != number)
            Damage(number, "a página diz ser a " + std::to_string(U32(p + 12)));
    }
    return p;
}

// The copy survives later Page calls that reuse the cache slot.
void TPageFile::CopyPage(uint32_t number, uint8_t type, std::vector<uint8_t>& out) {
    const uint8_t* p = Page(number, type);
    out.assign(p, p + FPageSize);
}

}  // namespace ods
