#pragma once
// Relations' pages and the record versions on them: pointer-page lists, line
// lookups with bounds checks, record headers, and the data of one version
// (decompressed, its fragments joined).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ods/Header.h"
#include "ods/PageFile.h"

namespace ods {

// Record header flags.
enum TRecordFlag : uint16_t {
    rfDeleted = 1, rfChain = 2, rfFragment = 4, rfIncomplete = 8, rfBlob = 16, rfDelta = 32, rfLarge = 64,
    rfDamaged = 128, rfGcActive = 256, rfLongTx = 1024
};

// The lines one reading has taken as pieces or older versions of a record, by
// page and line. Each belongs to one record in a sound file: a line met a
// second time is damage, and no chain of a damaged file is walked twice, so a
// table costs time in proportion to its lines however its chains are tangled.
class TUsedLines {
public:
    // False when the line was taken before.
    bool Take(uint32_t page, uint16_t line) { return FLines.insert((uint64_t(page) << 16) | line).second; }

private:
    std::unordered_set<uint64_t> FLines;
};

struct TRecordHeader {
    uint64_t Tx = 0;
    uint32_t BackPage = 0;
    uint16_t BackLine = 0;
    uint16_t Flags = 0;
    uint8_t Format = 0;
    uint32_t FragPage = 0;
    uint16_t FragLine = 0;
    uint32_t Page = 0;
    uint16_t Line = 0;
};

// Every data page of the file by its own header: relation -> sequence -> the
// pages that claim it. Made by one pass over the file the first time a table
// needs it, and kept for every table after: a file with many damaged pointer
// pages is still searched once.
struct TPageSearch {
    std::mutex Lock;
    bool Done = false;
    std::map<uint16_t, std::map<uint64_t, std::vector<uint32_t>>> Found;
};

class TStore {
public:
    // The store reads through a view of its own of the file (its own cache):
    // a copy of a store may read on another thread.
    TStore(const TPageFile& file, const THeader& header);

    TPageFile& File() { return FFile; }
    const THeader& Header() const { return FHeader; }
    // Shared by every copy of the store, so by every cursor of the file.
    TPageSearch& Search() { return *FSearch; }
    bool Ods12() const { return FHeader.Major == 12; }
    uint32_t MaxRecords() const { return FMaxRecords; }
    uint32_t DataPagesPerPointer() const { return FDpPerPp; }

    // Pointer pages of RDB$PAGES rows: (relation, sequence) -> page.
    void AddPointerPage(uint16_t relation, uint32_t sequence, uint32_t page) { FPointerPages[{relation, sequence}] = page; }

    // The relations RDB$PAGES gives pointer pages to.
    std::vector<uint16_t> Relations() const;
    // The pointer pages RDB$PAGES lists for a relation, in sequence order,
    // unchecked (TDataPages reads and checks them).
    std::vector<uint32_t> PointerPages(uint16_t relation, uint32_t firstIfUnlisted = 0) const;

    // A line of a data page of `relation`: its bytes and length, checked, and
    // refused when the line is damaged or shares a disk sector with a damaged one.
    const uint8_t* Line(uint16_t relation, uint32_t page, uint16_t line, uint16_t& length);
    // The doubt (Doubt.h) of each line of a data page whose header was checked,
    // judged once per page; nullptr when every line is sound.
    const std::vector<uint8_t>* Doubts(uint32_t page, const uint8_t* bytes);
    // The header of the record at that line.
    TRecordHeader ReadHeader(uint16_t relation, uint32_t page, uint16_t line);
    // Appends the decompressed data of a version (all its fragments) to `out`;
    // each fragment is taken in `used`.
    void ReadData(uint16_t relation, const TRecordHeader& h, std::vector<uint8_t>& out, size_t limit, TUsedLines& used);

    // The header of a record held in a page buffer the caller copied.
    static bool ParseHeader(const uint8_t* rec, uint16_t length, bool ods12, TRecordHeader& h, size_t& dataAt);

private:
    TPageFile FFile;
    THeader FHeader;
    uint32_t FMaxRecords = 0;
    uint32_t FDpPerPp = 0;
    std::map<std::pair<uint16_t, uint32_t>, uint32_t> FPointerPages;
    std::shared_ptr<TPageSearch> FSearch = std::make_shared<TPageSearch>();
    std::vector<uint8_t> FJudged;  // per page: 0 not yet, 1 every line sound, 2 some doubted
    std::unordered_map<uint32_t, std::vector<uint8_t>> FDoubts;
};

}  // namespace ods
