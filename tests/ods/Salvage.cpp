// Reading whole files for the damage cases, and the comparison they all make.
#include "Salvage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace odstest {

// NULL becomes an empty text; any other value becomes its integer, its double to 17 significant
// digits, its date, its time, a colon and its raw bytes. A non-null text always holds the
// separators and is never empty, so an empty text means exactly NULL, which ExpectSalvaged counts
// on.
std::vector<std::string> RowTexts(const std::vector<ods::TValue>& row) {
    std::vector<std::string> r;
    for (const ods::TValue& v : row) {
        if (v.Null) {
            r.emplace_back();
            continue;
        }
        char b[96];
        std::snprintf(b, sizeof b, "%lld,%.17g,%d,%u:", (long long)v.Int, v.Dbl, v.Date, v.Time);
        r.push_back(b + v.Bytes);
    }
    return r;
}

// Gathers each table's rows keyed by record number. An exception while opening or reading one
// table is kept as its Failure, in the form "ClassName: message", and the next table is still
// read; rows read before the exception stay. An exception from opening the file itself leaves the
// function.
TFileRead ReadFile(const std::string& file) {
    TFileRead r;
    auto db = ods::TDatabase::Open(file);
    for (const ods::TTable& t : db->Tables()) {
        TTableRead& table = r[t.Name];
        try {
            auto c = db->OpenTable(t);
            while (c->Next()) table.Rows[c->RecordNumber()] = RowTexts(c->Row());
            table.Damage = c->Damage();
        } catch (const Exception& e) {
            table.Failure = std::string(e.ClassName()) + ": " + e.Message();
        }
    }
    return r;
}

// Reads the little-endian page size at bytes 16 and 17 and the ODS major at bytes 18 and 19, whose
// top bit is masked off. For an 8192-byte page MaxRecords is 8164 / 17 = 480; PerPointer is 1632
// on ODS 12 and 1920 otherwise. Bytes must hold at least 20 bytes.
TPages::TPages(std::string bytes) : Bytes(std::move(bytes)) {
    PageSize = size_t(uint8_t(Bytes[16]) | (uint8_t(Bytes[17]) << 8));
    Ods12 = (uint8_t(Bytes[18]) | ((uint8_t(Bytes[19]) & 0x7F) << 8)) == 12;
    MaxRecords = uint32_t((PageSize - 28) / 17);
    PerPointer = uint32_t(Ods12 ? ((PageSize - 32) * 8 / 40) / 8 * 8 : (PageSize - 32) * 8 / 34);
}

// Little-endian; the caller keeps page and offset within Bytes.
uint16_t TPages::U16(uint32_t page, size_t at) const {
    const size_t p = page * PageSize + at;
    return uint16_t(uint8_t(Bytes[p]) | (uint8_t(Bytes[p + 1]) << 8));
}
uint32_t TPages::U32(uint32_t page, size_t at) const { return U16(page, at) | (uint32_t(U16(page, at + 2)) << 16); }

// Scans every page from 1 for type 4 pages whose word at 26 equals the relation, and orders them
// by the 32-bit value at 16; of two pages with the same value, the later page wins.
std::vector<uint32_t> TPages::PointerPages(uint16_t relation) const {
    std::map<uint32_t, uint32_t> bySequence;
    for (uint32_t p = 1; p < Count(); ++p)
        if (Type(p) == 4 && U16(p, 26) == relation) bySequence[U32(p, 16)] = p;
    std::vector<uint32_t> r;
    for (const auto& [seq, page] : bySequence) r.push_back(page);
    return r;
}

// Each pointer page holds as many 4-byte slots as its word at 24, starting at byte 32; zero slots
// are skipped.
std::vector<uint32_t> TPages::AllDataPages(uint16_t relation) const {
    std::vector<uint32_t> r;
    for (uint32_t pp : PointerPages(relation))
        for (unsigned s = 0; s < U16(pp, 24); ++s)
            if (const uint32_t page = U32(pp, 32 + 4 * s)) r.push_back(page);
    return r;
}

// Like AllDataPages, but on ODS 12 a slot is also skipped when its flag byte has 0x08 or 0x10 set;
// the flag bytes follow all PerPointer slots, e.g. slot s at byte 32 + 4 * 1632 + s = 6560 + s on
// 8192-byte pages.
std::vector<uint32_t> TPages::DataPages(uint16_t relation) const {
    std::vector<uint32_t> r;
    for (uint32_t pp : PointerPages(relation))
        for (unsigned s = 0; s < U16(pp, 24); ++s) {
            const uint32_t page = U32(pp, 32 + 4 * s);
            if (page == 0 || (Ods12 && (uint8_t(Bytes[pp * PageSize + 32 + 4 * PerPointer + s]) & (0x08 | 0x10)))) continue;
            r.push_back(page);
        }
    return r;
}

// Offset and length of a line from its 4-byte entry, starting at byte 24; an offset of 0 marks an
// empty line.
std::pair<unsigned, unsigned> TPages::Line(uint32_t page, unsigned line) const {
    return {U16(page, 24 + 4 * line), U16(page, 26 + 4 * line)};
}

// Collects the 512-byte sectors that the given lines cover; e.g. offset 1000 and length 100 end at
// byte 1099, covering sectors 1 and 2. It then returns the records of the other lines that touch
// any of those sectors; empty lines are ignored.
std::set<uint64_t> TPages::SharingSectors(uint32_t page, const std::set<unsigned>& lines) const {
    constexpr unsigned kSector = 512;
    std::set<unsigned> sectors;
    for (unsigned l : lines) {
        const auto [off, len] = Line(page, l);
        for (unsigned s = off / kSector; s <= (off + len - 1) / kSector; ++s) sectors.insert(s);
    }
    std::set<uint64_t> r;
    for (unsigned l = 0; l < U16(page, 22); ++l) {
        const auto [off, len] = Line(page, l);
        if (off == 0 || len == 0 || lines.count(l)) continue;
        for (unsigned s = off / kSector; s <= (off + len - 1) / kSector; ++s)
            if (sectors.count(s)) r.insert(Record(page, l));
    }
    return r;
}

// The inner loop follows a version's pieces while the flag word at off + 10 has bit 8 set, taking
// the next page from off + 16 and the next line from off + 20. The outer loop then moves to the
// older version named at off + 4 and off + 8. Both loops stop after 1000 steps, the inner one also
// on a page and line already seen, so a cycle in the pointers ends. A page is added before its
// type is checked.
std::set<uint32_t> TPages::ChainPages(uint32_t page, unsigned line, bool olderVersions) const {
    std::set<uint32_t> pages;
    std::set<std::pair<uint32_t, unsigned>> seen;
    // Each version: its pieces, then the next older version.
    for (int versions = 0; versions < 1000 && page != 0 && page < Count(); ++versions) {
        uint32_t at = page;
        unsigned al = line;
        for (int pieces = 0; pieces < 1000 && at != 0 && at < Count() && seen.insert({at, al}).second; ++pieces) {
            pages.insert(at);
            if (Type(at) != 5 || al >= U16(at, 22) || Line(at, al).first == 0) break;
            const unsigned off = Line(at, al).first;
            if (!(U16(at, off + 10) & 8)) break;
            const uint32_t next = U32(at, off + 16);
            al = U16(at, off + 20);
            at = next;
        }
        if (!olderVersions || Type(page) != 5 || line >= U16(page, 22) || Line(page, line).first == 0) break;
        const unsigned off = Line(page, line).first;
        const uint32_t back = U32(page, off + 4);
        line = U16(page, off + 8);
        page = back;
    }
    return pages;
}

// Only record heads are considered, skipping lines with flags 2, 4 or 16, the same lines the tests
// skip. The head's own page is taken out of the chain, so a record counts here only when another
// of its pages is damaged or lies past the file's end.
std::set<uint64_t> TPages::RecordsReaching(uint16_t relation, const std::set<uint32_t>& damaged, bool olderVersions) const {
    std::set<uint64_t> r;
    for (uint32_t page : DataPages(relation))
        for (unsigned l = 0; l < U16(page, 22); ++l) {
            if (Line(page, l).first == 0 || (Flags(page, l) & (2 | 4 | 16))) continue;
            std::set<uint32_t> reach = ChainPages(page, l, olderVersions);
            reach.erase(page);
            for (uint32_t p : reach)
                if (damaged.count(p) || p >= Count()) {
                    r.insert(Record(page, l));
                    break;
                }
        }
    return r;
}

// Finds the first data page that has a line wholly in its first half and lines reaching past the
// half. Every such reaching line must be a row of the undamaged read and carry none of flags 1, 2,
// 4 or 16. With 8192-byte pages, a line at offset 4000 with length 100 ends at byte 4100, beyond
// 4096, so it counts as high. Returns 0 when no page fits.
uint32_t TPages::PageOfRowsOnly(const TTableRead& clean, uint16_t relation) const {
    for (uint32_t page : DataPages(relation)) {
        bool rowsOnly = true, low = false, high = false;
        for (unsigned l = 0; l < U16(page, 22) && rowsOnly; ++l) {
            const auto [off, len] = Line(page, l);
            if (off == 0) continue;
            if (off + len <= PageSize / 2) {
                low = true;
                continue;
            }
            high = true;
            rowsOnly = clean.Rows.count(Record(page, l)) && !(Flags(page, l) & (1 | 2 | 4 | 16));
        }
        if (rowsOnly && low && high) return page;
    }
    return 0;
}

// Records whose bytes reach past the half are returned as lost before the half is filled with
// 0xA5, so the caller knows exactly which rows the damage costs.
std::set<uint64_t> TPages::OverwriteSecondHalf(uint32_t page) {
    std::set<uint64_t> lost;
    for (unsigned l = 0; l < U16(page, 22); ++l) {
        const auto [off, len] = Line(page, l);
        if (off != 0 && off + len > PageSize / 2) lost.insert(Record(page, l));
    }
    Fill(page, PageSize / 2, char(0xA5));
    return lost;
}

void TPages::Zero(uint32_t page, size_t from) { Fill(page, from, '\0'); }
// Sets the bytes from `from` up to the end of that page, leaving the start of the page as it is.
void TPages::Fill(uint32_t page, size_t from, char byte) {
    std::memset(&Bytes[page * PageSize + from], byte, PageSize - from);
}

// Record number divided by records per page gives the page sequence; with 480, record 1000 falls
// on sequence 2.
std::set<uint64_t> RecordsOn(const TTableRead& clean, const std::set<uint64_t>& sequences, uint32_t maxRecords) {
    std::set<uint64_t> r;
    for (const auto& [number, row] : clean.Rows)
        if (sequences.count(number / maxRecords)) r.insert(number);
    return r;
}

// Rows the undamaged read lacks count as foreign, and a row with another number of values counts
// as wrong. A differing value counts as nulled when the read gives it empty, since RowTexts gives
// only NULL as empty text, and as wrong otherwise.
void ExpectSalvaged(const TTableRead& clean, const TTableRead& got, const TLoss& loss) {
    EXPECT_EQ(got.Failure, "");
    size_t wrong = 0, foreign = 0, nulled = 0;
    for (const auto& [number, row] : got.Rows) {
        auto it = clean.Rows.find(number);
        if (it == clean.Rows.end()) {
            ++foreign;
            continue;
        }
        if (it->second.size() != row.size()) {
            ++wrong;
            continue;
        }
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] != it->second[i]) ++(row[i].empty() ? nulled : wrong);
    }
    EXPECT_EQ(got.Damage.ValuesLost(), nulled) << "values given out null";
    EXPECT_EQ(foreign, 0u) << "rows given out that the undamaged file does not hold";
    EXPECT_EQ(wrong, 0u) << "rows given out with other values than the undamaged file's";
    std::set<uint64_t> missing, unexpected, certain = loss.Uncounted;
    certain.insert(loss.Counted.begin(), loss.Counted.end());
    for (const auto& [number, row] : clean.Rows)
        if (!got.Rows.count(number)) {
            missing.insert(number);
            if (!certain.count(number) && !loss.Possible.count(number)) unexpected.insert(number);
        }
    // Every record of a damaged place must be left out, and no row may be left out unless it is
    // certain or possible.
    for (uint64_t n : certain) EXPECT_TRUE(missing.count(n)) << "record " << n << " of a damaged place given out";
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " records left out that no damage touched, the first "
                                    << (unexpected.empty() ? 0 : *unexpected.begin());
    uint64_t counted = 0;
    // Rows in Uncounted are lost without the reader counting them, so RowsLost must equal every
    // left-out row outside that set.
    for (uint64_t n : missing) counted += loss.Uncounted.count(n) ? 0 : 1;
    EXPECT_EQ(got.Damage.RowsLost(), counted);
    EXPECT_EQ(got.Damage.LossUnknown(), loss.Unknown);
    // A place no row needed (older versions of committed updates) may cost nothing, and go unseen.
    if (!certain.empty() || loss.Unknown) {
        EXPECT_FALSE(got.Damage.Empty());
    }
    for (const ods::TDamage& d : got.Damage.Items)
        EXPECT_EQ(d.Text.rfind("página " + std::to_string(d.Page) + ": ", 0), 0u) << d.Text;
}

}  // namespace odstest
