// Files made to cost without end: chains that loop or that many records
// share, counts and sizes far past the file. Each is read to its end, its
// damage named, in time and memory that follow the file's size; and a blob
// whose record lies beside a damaged one on its page is not read, as the
// rows beside it are not.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "OldFiles.h"
#include "Patch.h"
#include "Salvage.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

using odstest::TPages;

// The 11.1 file of the old-files fixtures: records longer than a page, blobs,
// older versions and a killed session's records.
struct TFixture {
    testdb::TempDir Dir;
    std::unique_ptr<TPages> Original;
    odstest::TFileRead Clean;
    std::map<std::string, uint16_t> Relations;
};

const TFixture& Fixture() {
    static const std::unique_ptr<TFixture> f = [] {
        auto r = std::make_unique<TFixture>();
        const std::string file = odstest::Unpack(r->Dir, "historia-fb21-4096");
        r->Original = std::make_unique<TPages>(testdb::ReadBytes(file));
        r->Clean = odstest::ReadFile(file);
        const auto db = ods::TDatabase::Open(file);
        for (const ods::TTable& t : db->Tables()) r->Relations[t.Name] = t.RelationId;
        return r;
    }();
    return *f;
}

odstest::TFileRead Read(const std::string& bytes) {
    const std::string file = Fixture().Dir.File("limites.fdb");
    testdb::WriteBytes(file, bytes);
    return odstest::ReadFile(file);
}

bool Named(const odstest::TTableRead& t, const std::string& text) {
    for (const ods::TDamage& d : t.Damage.Items)
        if (d.Text.find(text) != std::string::npos) return true;
    return false;
}

// Lines of a table's data pages: the primary versions, older versions and blob headers.
struct TLine {
    uint32_t Page;
    unsigned Line;
};
std::vector<TLine> Lines(const TPages& b, uint16_t relation, const std::function<bool(uint16_t flags, size_t at)>& match) {
    std::vector<TLine> r;
    for (uint32_t page : b.AllDataPages(relation))
        for (unsigned l = 0; l < b.U16(page, 22); ++l) {
            const auto [off, len] = b.Line(page, l);
            if (off != 0 && len >= 13 && match(b.U16(page, off + 10), page * b.PageSize + off)) r.push_back({page, l});
        }
    return r;
}

struct TBound {
    const char* Name;
    const char* Table;  // the table read past the damage; nullptr when the file is refused
    const char* Text;   // in the refusal, or in one of the table's damage lines
    std::function<void(TPages&)> Make;
};

std::ostream& operator<<(std::ostream& os, const TBound& b) { return os << b.Name; }

uint16_t Relation(const char* table) { return Fixture().Relations.at(table); }

std::vector<TBound> Bounds() {
    return {
        // An older version whose own older version is itself, under a record
        // of the killed session (dead: the reader goes down its versions).
        {"BackVersionCycle", "MUITAS", "já foi lida (a cadeia de versões volta a ela", [](TPages& b) {
             const uint32_t killed = b.U32(0, 32);
             const auto heads = Lines(b, Relation("MUITAS"), [&](uint16_t flags, size_t at) {
                 return !(flags & (2 | 4 | 16)) && odstest::Get32(b.Bytes, at) == killed && odstest::Get32(b.Bytes, at + 4) != 0;
             });
             ASSERT_FALSE(heads.empty());
             const size_t head = heads.front().Page * b.PageSize + b.Line(heads.front().Page, heads.front().Line).first;
             const uint32_t page = odstest::Get32(b.Bytes, head + 4);
             const uint16_t line = odstest::Get16(b.Bytes, head + 8);
             const size_t back = page * b.PageSize + b.Line(page, line).first;
             odstest::Put32(b.Bytes, back, killed);  // dead too: the walk goes on
             odstest::Put32(b.Bytes, back + 4, page);
             odstest::Put16(b.Bytes, back + 8, line);
         }},
        // Every record of one page made the head of one shared chain of empty
        // pieces (another page's lines): without a bound each walks it all.
        {"SharedFragmentChain", "MUITAS", "já foi lido como parte de outro registro", [](TPages& b) {
             const std::vector<uint32_t> pages = b.DataPages(Relation("MUITAS"));
             ASSERT_GT(pages.size(), 10u);
             // Heads on pages where no killed session's record is (so the primary
             // versions are the ones read); the chain on a page no other page's
             // line refers to (no older version of another record is lost with it).
             const uint32_t killed = b.U32(0, 32);
             std::set<uint32_t> referred;
             for (uint32_t p : pages)
                 for (unsigned l = 0; l < b.U16(p, 22); ++l) {
                     const unsigned off = b.Line(p, l).first;
                     if (off == 0) continue;
                     if (b.U32(p, off + 4) != p) referred.insert(b.U32(p, off + 4));
                     if ((b.Flags(p, l) & 8) && b.U32(p, off + 16) != p) referred.insert(b.U32(p, off + 16));
                 }
             auto untouched = [&](uint32_t p) {
                 unsigned rows = 0;
                 for (unsigned l = 0; l < b.U16(p, 22); ++l) {
                     const auto [off, len] = b.Line(p, l);
                     if (off == 0 || (b.Flags(p, l) & (2 | 4 | 16))) continue;
                     if (b.U32(p, off) == killed) return false;
                     rows += len >= 22;
                 }
                 return rows >= 10;
             };
             uint32_t first = 0, heads = 0, chain = 0;
             for (auto p = pages.rbegin(); p != pages.rend() && !chain; ++p)
                 if (!referred.count(*p)) chain = *p;
             for (auto p = pages.rbegin(); p != pages.rend() && !first; ++p)
                 if (*p != chain && untouched(*p)) (heads ? first : heads) = *p;
             ASSERT_NE(first, 0u);
             const unsigned pieces = b.U16(chain, 22);
             for (unsigned l = 0; l < pieces; ++l) {
                 const auto [off, len] = b.Line(chain, l);
                 if (off == 0 || len < 22) continue;  // a delete stub has no room for a piece's header
                 // A piece with no data that names the next line.
                 odstest::Put16(b.Bytes, chain * b.PageSize + 26 + 4 * l, 22);
                 odstest::Put16(b.Bytes, chain * b.PageSize + off + 10, l + 1 < pieces ? 4 | 8 : 4);
                 odstest::Put32(b.Bytes, chain * b.PageSize + off + 16, chain);
                 odstest::Put16(b.Bytes, chain * b.PageSize + off + 20, uint16_t(l + 1));
             }
             // One record of an earlier page walks the chain first; every record of a later page starts it again.
             auto head = [&](uint32_t page, unsigned l) {
                 const auto [off, len] = b.Line(page, l);
                 if (off == 0 || len < 22 || (b.Flags(page, l) & (2 | 4 | 16))) return false;
                 odstest::Put16(b.Bytes, page * b.PageSize + 26 + 4 * l, 22);
                 odstest::Put16(b.Bytes, page * b.PageSize + off + 10, 8);
                 odstest::Put32(b.Bytes, page * b.PageSize + off + 16, chain);
                 odstest::Put16(b.Bytes, page * b.PageSize + off + 20, 0);
                 return true;
             };
             for (unsigned l = 0; l < b.U16(first, 22) && !head(first, l); ++l) {
             }
             for (unsigned l = 0; l < b.U16(heads, 22); ++l) head(heads, l);
         }},
        // The header's last transaction at 2^31 - 1: far more inventory pages than the file holds.
        {"HugeTransactionCount", nullptr, "inventário de transações",
         [](TPages& b) { odstest::Put32(b.Bytes, 36, 0x7FFFFFFF); }},
        // A pointer page with 65,535 slots in use: the table's data pages are found by a search instead.
        {"HugePointerPageCount", "TIPOS", "contagem de páginas de dados inválida",
         [](TPages& b) { odstest::Put16(b.Bytes, b.PointerPages(Relation("TIPOS")).front() * b.PageSize + 24, 0xFFFF); }},
        // A data page of 65,535 lines.
        {"HugeLineCount", "MUITAS", "número de linhas inválido",
         [](TPages& b) { odstest::Put16(b.Bytes, b.DataPages(Relation("MUITAS"))[2] * b.PageSize + 22, 0xFFFF); }},
        // A blob of 2^32 pages.
        {"HugeBlobPageCount", "TIPOS", "blob com páginas demais", [](TPages& b) {
             const auto blobs = Lines(b, Relation("TIPOS"), [&](uint16_t flags, size_t at) { return (flags & 16) && b.Bytes[at + 12] == 1; });
             ASSERT_FALSE(blobs.empty());
             odstest::Put32(b.Bytes, blobs.front().Page * b.PageSize + b.Line(blobs.front().Page, blobs.front().Line).first + 4, 0xFFFFFFFF);
         }},
        // A blob of level 0 that claims 4 GB of data in its few bytes.
        {"BlobLongerThanItsPage", "TIPOS", "segmentos inválidos no blob", [](TPages& b) {
             const auto blobs = Lines(b, Relation("TIPOS"), [&](uint16_t flags, size_t at) { return (flags & 16) && b.Bytes[at + 12] == 0; });
             ASSERT_FALSE(blobs.empty());
             const size_t at = blobs.front().Page * b.PageSize + b.Line(blobs.front().Page, blobs.front().Line).first;
             odstest::Put32(b.Bytes, at + 20, 0xFFFFFFFF);
             odstest::Put16(b.Bytes, at + 28, 0xFFFF);  // its first segment too
         }},
        // A record whose line claims 65,535 bytes, longer than its page.
        {"RecordLongerThanItsPage", "MUITAS", "fora dos limites da página", [](TPages& b) {
             const uint32_t page = b.DataPages(Relation("MUITAS"))[4];
             odstest::Put16(b.Bytes, page * b.PageSize + 26, 0xFFFF);
         }},
        // A record whose pieces, joined, would be longer than its format.
        {"RecordLongerThanItsFormat", "LONGA", "compressão inválida", [](TPages& b) {
             const auto heads = Lines(b, Relation("LONGA"), [](uint16_t flags, size_t) { return (flags & 8) && !(flags & (2 | 4 | 16)); });
             ASSERT_FALSE(heads.empty());
             const auto [page, line] = heads.front();
             const auto [off, len] = b.Line(page, line);
             // Every control byte a run of 128 bytes.
             for (size_t i = 22; i + 1 < len; i += 2) {
                 b.Bytes[page * b.PageSize + off + i] = char(-128);
                 b.Bytes[page * b.PageSize + off + i + 1] = 'x';
             }
         }},
    };
}

class Bound : public ::testing::TestWithParam<TBound> {};

TEST_P(Bound, IsReadToItsEndWithTheDamageNamed) {
    const TBound& c = GetParam();
    TPages b = *Fixture().Original;
    c.Make(b);
    if (::testing::Test::HasFatalFailure()) return;
    if (!c.Table) {
        try {
            Read(b.Bytes);
            ADD_FAILURE() << "read a file that must be refused";
        } catch (const ods::ERefused& e) {
            EXPECT_NE(e.Message().find(c.Text), std::string::npos) << e.Message();
        }
        return;
    }
    const odstest::TFileRead got = Read(b.Bytes);
    const odstest::TTableRead& t = got.at(c.Table);
    EXPECT_EQ(t.Failure, "");
    EXPECT_TRUE(Named(t, c.Text)) << (t.Damage.Empty() ? "no damage" : t.Damage.Items.front().Text + (t.Damage.Items.size() > 1 ? " / " + t.Damage.Items[1].Text : ""));
    // What is given out is still the undamaged file's.
    const odstest::TTableRead& clean = Fixture().Clean.at(c.Table);
    for (const auto& [number, row] : t.Rows) {
        ASSERT_TRUE(clean.Rows.count(number)) << "record " << number;
        const std::vector<std::string>& before = clean.Rows.at(number);
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] != before[i]) {
                EXPECT_EQ(row[i], "") << "record " << number;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Bound, ::testing::ValuesIn(Bounds()),
                         [](const ::testing::TestParamInfo<TBound>& info) { return std::string(info.param.Name); });

// A row's header garbled, and the rest of its sector garbage: the blob
// header of another row there still passes its checks, its bytes do not. That
// other row is given out with the value null, counted, and the page named;
// every value given out is the undamaged file's.
TEST(BlobOnADamagedPage, IsLeftNullAndCountedNamingItsPage) {
    const uint16_t relation = Relation("TIPOS");
    TPages b = *Fixture().Original;
    const uint32_t killed = b.U32(0, 32);
    constexpr unsigned kSector = 512;
    uint32_t page = 0;
    unsigned damaged = 0, blob = 0;
    for (uint32_t p : b.DataPages(relation)) {
        const unsigned count = b.U16(p, 22);
        auto used = [&](unsigned l) { return b.Line(p, l).first != 0; };
        auto row = [&](unsigned l) { return used(l) && !(b.Flags(p, l) & (2 | 4 | 16)); };
        auto touches = [&](unsigned l, unsigned s) {
            const auto [off, len] = b.Line(p, l);
            return off / kSector <= s && s <= (off + len - 1) / kSector;
        };
        for (unsigned d = 0; d < count && !page; ++d) {
            if (!row(d)) continue;
            std::vector<bool> doubted(count, false);
            const auto [off, len] = b.Line(p, d);
            for (unsigned s = off / kSector; s <= (off + len - 1) / kSector; ++s)
                for (unsigned l = 0; l < count; ++l) doubted[l] = doubted[l] || (used(l) && touches(l, s));
            // The engine stores a row's blobs in the lines after it: a blob's
            // row is the nearest row before it. Exactly one doubted blob of a
            // committed row that is not in doubt itself.
            std::vector<unsigned> lost;
            for (unsigned l = 0; l < count; ++l) {
                if (!doubted[l] || !used(l) || !(b.Flags(p, l) & 16) || b.Bytes[p * b.PageSize + b.Line(p, l).first + 12] != 0)
                    continue;
                unsigned owner = l;
                while (owner > 0 && !row(owner)) --owner;
                if (row(owner) && !doubted[owner] && b.U32(p, b.Line(p, owner).first) != killed) lost.push_back(l);
            }
            if (lost.size() == 1 && b.Line(p, lost.front()).second >= 40) {
                page = p;
                damaged = d;
                blob = lost.front();
            }
        }
        if (page) break;
    }
    ASSERT_NE(page, 0u) << "no row beside the blob of another row in the fixture";
    const size_t base = page * b.PageSize;
    odstest::Put16(b.Bytes, base + b.Line(page, damaged).first + 10, 0xFFFF);
    // Garbage in the blob's first segment, its length prefix kept: no check of the blob sees it.
    for (size_t i = 30; i < 38; ++i) b.Bytes[base + b.Line(page, blob).first + i] = char(0xA5 ^ i);

    const odstest::TFileRead got = Read(b.Bytes);
    const odstest::TTableRead& clean = Fixture().Clean.at("TIPOS");
    const odstest::TTableRead& t = got.at("TIPOS");
    EXPECT_EQ(t.Failure, "");
    // Every value given out is the undamaged file's, or null.
    size_t nulled = 0;
    for (const auto& [number, row] : t.Rows) {
        ASSERT_TRUE(clean.Rows.count(number)) << "record " << number;
        const std::vector<std::string>& before = clean.Rows.at(number);
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] != before[i]) {
                EXPECT_EQ(row[i], "") << "record " << number << " value " << i;
                ++nulled;
            }
    }
    // Rows of the page in doubt, or whose older versions there are, are left out; no others.
    std::set<uint64_t> possible = Fixture().Original->RecordsReaching(relation, {page});
    for (unsigned l = 0; l < b.U16(page, 22); ++l) possible.insert(b.Record(page, l));
    for (const auto& [number, row] : clean.Rows)
        if (!t.Rows.count(number)) {
            EXPECT_TRUE(possible.count(number)) << "record " << number << " left out, not beside the damage";
        }
    // The blob chosen is lost; so may be others of the sector whose rows the guess above placed wrong.
    EXPECT_GE(nulled, 1u);
    EXPECT_EQ(t.Damage.ValuesLost(), nulled);
    // Told under the row's page, naming the blob's where it is another.
    bool named = false;
    for (const ods::TDamage& d : t.Damage.Items)
        named = named || (d.ValuesLost >= 1 && (d.Page == page || d.Text.find("página " + std::to_string(page) + ":") != std::string::npos));
    EXPECT_TRUE(named) << (t.Damage.Empty() ? "no damage" : t.Damage.Items.front().Text);
}

}  // namespace
