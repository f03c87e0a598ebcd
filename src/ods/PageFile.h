#pragma once
// The database file, opened read-only, read a page at a time with bounds
// checks through a small cache. Nothing here ever writes the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Misc.h"

namespace ods {

// How much a fault takes with it: one record version (its line, header,
// format, compression), a chain of pieces or versions hanging from a record,
// a whole page, or a whole table.
enum class TDamageScope { Record, Chain, Page, Table };

// Damage at one page, found below the level that knows which table is being
// read; the table's reader decides from the scope what to leave out, and the
// opening of the file turns it into its own failure.
class EPageDamage : public Exception {
public:
    EPageDamage(uint32_t page, std::string detail, int line = -1, TDamageScope scope = TDamageScope::Page,
                bool pastEnd = false)
        : Exception(std::move(detail)), FPage(page), FLine(line), FScope(scope), FPastEnd(pastEnd) {}
    const char* ClassName() const override { return "EOdsPageDamage"; }
    uint32_t Page() const { return FPage; }
    int Line() const { return FLine; }
    TDamageScope Scope() const { return FScope; }
    // The page lies past the end of the file: a file cut short, or a reference out of it.
    bool PastEnd() const { return FPastEnd; }

private:
    uint32_t FPage;
    int FLine;
    TDamageScope FScope;
    bool FPastEnd;
};

[[noreturn]] void Damage(uint32_t page, const std::string& detail);
[[noreturn]] void Damage(uint32_t page, int line, TDamageScope scope, const std::string& detail);
// The detail of a page the engine wrote encrypted (ODS 12).
inline const char* const kEncryptedPage = "página cifrada";

enum TPageType : uint8_t { ptHeader = 1, ptPip = 2, ptTip = 3, ptPointer = 4, ptData = 5, ptIndexRoot = 6, ptBtree = 7, ptBlob = 8, ptGenerator = 9 };

class TPageFile {
public:
    // Opens the file read-only; refuses (ERefused) a missing or unreadable one,
    // and one another program holds for writing.
    explicit TPageFile(const std::string& path);
    // Another view of the same open file with a cache of its own: one per
    // thread that reads pages.
    TPageFile(const TPageFile& other);
    TPageFile& operator=(const TPageFile&) = delete;

    uint64_t FileSize() const { return FSize; }
    // Reads up to `length` bytes at `offset`; returns how many were read (fewer
    // at the end of the file). A failing disk throws EReadError.
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) const;

    // Set once the header is understood.
    void SetLayout(unsigned pageSize, bool ownPageNumbers);
    unsigned PageSize() const { return FPageSize; }
    uint32_t PageCount() const { return FPageCount; }

    // A page that must be of `type` (0: any), checked and cached. The pointer
    // stays valid until the next call to Page.
    const uint8_t* Page(uint32_t number, uint8_t type);
    // The same, copied into `out` (which keeps its capacity): for pages a
    // reader keeps while it visits others.
    void CopyPage(uint32_t number, uint8_t type, std::vector<uint8_t>& out);
    // A page's bytes as they are, unchecked: for the search of a relation's
    // pages through the whole file. Valid until the next call.
    const uint8_t* RawPage(uint32_t number) { return Load(number); }

private:
    const uint8_t* Load(uint32_t number);

    struct TFd {
        int Fd = -1;
        ~TFd();
    };
    std::shared_ptr<const TFd> FFd;
    uint64_t FSize = 0;
    unsigned FPageSize = 0;
    uint32_t FPageCount = 0;
    bool FOwnPageNumbers = false;  // ODS 12 writes each page's number into its header
    static constexpr unsigned kSlots = 128;
    std::vector<uint8_t> FCache;
    std::vector<uint32_t> FCached;  // page number per slot, 0 = empty (page 0 is never cached)
};

// The Portuguese name of a page type, for messages.
std::string PageTypeName(uint8_t type);

}  // namespace ods
