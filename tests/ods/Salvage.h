#pragma once
// A file read whole by the page reader, row by row under its record numbers,
// with each table's damage report; the pages of a copy of its bytes, as a
// test damages them; and the check of a damaged read against the undamaged
// one: the rows given out are the undamaged rows less exactly the records on
// the damaged pages, value by value, and the report counts them.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ods/Database.h"

namespace odstest {

struct TTableRead {
    std::map<uint64_t, std::vector<std::string>> Rows;  // record number -> its values, each as one text
    ods::TDamageReport Damage;
    std::string Failure;                   // the class and message that ended the table, "" when read to its end
};
using TFileRead = std::map<std::string, TTableRead>;

// Every user table of the file; throws ERefused as the reader does.
TFileRead ReadFile(const std::string& file);
// The values of a row, each as a text that tells it apart from every other value ("" for null).
std::vector<std::string> RowTexts(const std::vector<ods::TValue>& row);

// A database file's bytes, read as its pages.
class TPages {
public:
    explicit TPages(std::string bytes);
    std::string Bytes;
    size_t PageSize = 0;
    uint32_t MaxRecords = 0, PerPointer = 0;
    bool Ods12 = false;

    uint32_t Count() const { return uint32_t(Bytes.size() / PageSize); }
    uint8_t Type(uint32_t page) const { return uint8_t(Bytes[page * PageSize]); }
    uint16_t U16(uint32_t page, size_t at) const;
    uint32_t U32(uint32_t page, size_t at) const;
    // The relation's pointer pages and data pages (in sequence order), as the
    // engine lists them; DataPages leaves out the ODS 12 pages marked as
    // holding no primary versions (blob headers, older versions), which a scan skips.
    std::vector<uint32_t> PointerPages(uint16_t relation) const;
    std::vector<uint32_t> DataPages(uint16_t relation) const;
    std::vector<uint32_t> AllDataPages(uint16_t relation) const;
    uint64_t Sequence(uint32_t dataPage) const { return U32(dataPage, 16); }
    // A line of a data page: its offset and length (offset 0 when empty).
    std::pair<unsigned, unsigned> Line(uint32_t page, unsigned line) const;
    uint16_t Flags(uint32_t page, unsigned line) const { return U16(page, Line(page, line).first + 10); }
    // Every page a record's versions and their pieces reach from its primary
    // version (without `olderVersions`, the primary version's pieces only).
    std::set<uint32_t> ChainPages(uint32_t page, unsigned line, bool olderVersions = true) const;
    // The records of the relation some of whose versions or pieces lie on these pages (off their own page).
    std::set<uint64_t> RecordsReaching(uint16_t relation, const std::set<uint32_t>& pages, bool olderVersions = true) const;
    // The record number a line of a data page holds.
    uint64_t Record(uint32_t page, unsigned line) const { return Sequence(page) * MaxRecords + line; }
    // The records of the page's other lines that share a 512-byte disk sector
    // with these lines' bytes: a reader cannot trust them once these are damaged.
    std::set<uint64_t> SharingSectors(uint32_t page, const std::set<unsigned>& lines) const;

    // A data page of the relation whose lines with a byte in the second half
    // hold records `clean` gives as rows (no older versions, pieces or deleted
    // records there: nothing of another record can be lost with them), with
    // lines on both halves; 0 when there is none.
    uint32_t PageOfRowsOnly(const TTableRead& clean, uint16_t relation) const;
    // The second half of a data page overwritten: the records with a byte there.
    std::set<uint64_t> OverwriteSecondHalf(uint32_t page);

    void Zero(uint32_t page, size_t from = 0);
    void Fill(uint32_t page, size_t from, char byte);
};

// The records of `clean` whose primary versions sit on data pages of these sequences.
std::set<uint64_t> RecordsOn(const TTableRead& clean, const std::set<uint64_t>& sequences, uint32_t maxRecords);

// What a damage costs, as the test knows it from the undamaged file's pages.
struct TLoss {
    std::set<uint64_t> Uncounted;  // records on pages whose own header is gone: lost, their number unknown
    std::set<uint64_t> Counted;    // records lost and counted one by one
    std::set<uint64_t> Possible;   // records whose pieces or older versions lay on a damaged page:
                                   // lost only if the version given out needed them, then counted
    bool Unknown = false;          // a page of the table whose loss is unknown was damaged
};

// `got` is `clean` less the lost records, every other row with the same
// values but for blobs that could not be read (null, each counted as a lost
// value); every record lost and not on a page of unknown loss is counted, and
// the loss is said unknown exactly when some page's was.
void ExpectSalvaged(const TTableRead& clean, const TTableRead& got, const TLoss& loss);

}  // namespace odstest
