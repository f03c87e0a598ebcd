// Damaged copies of the old engines' files: a table goes on past its damaged
// records and pages and gives out exactly the rows of the undamaged file less
// the records on them, value by value, with a report that counts them (or
// says the loss is unknown where a page's own header is gone). The file's
// other tables read as before.
#include <gtest/gtest.h>

#include <algorithm>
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

using odstest::ExpectSalvaged;
using odstest::RecordsOn;
using odstest::TFileRead;
using odstest::TPages;
using odstest::TTableRead;

// One old file, unpacked and read once for all its cases.
struct TFixture {
    std::unique_ptr<testdb::TempDir> Dir;
    std::unique_ptr<TPages> Original;
    TFileRead Clean;
    std::map<std::string, uint16_t> Relations;
};

const TFixture& Fixture(const std::string& name) {
    static std::map<std::string, TFixture> fixtures;
    TFixture& f = fixtures[name];
    if (!f.Dir) {
        f.Dir = std::make_unique<testdb::TempDir>();
        const std::string file = odstest::Unpack(*f.Dir, name);
        f.Original = std::make_unique<TPages>(testdb::ReadBytes(file));
        f.Clean = odstest::ReadFile(file);
        auto db = ods::TDatabase::Open(file);
        for (const ods::TTable& t : db->Tables()) f.Relations[t.Name] = t.RelationId;
    }
    return f;
}

TFileRead ReadDamaged(const TFixture& f, const std::string& bytes) {
    const std::string file = f.Dir->File("danificado.fdb");
    testdb::WriteBytes(file, bytes);
    return odstest::ReadFile(file);
}

// The tables not damaged read exactly as before.
void ExpectOthersAsBefore(const TFixture& f, const TFileRead& got, const std::string& damaged) {
    ASSERT_EQ(got.size(), f.Clean.size());
    for (const auto& [name, clean] : f.Clean) {
        if (name == damaged) continue;
        EXPECT_EQ(got.at(name).Failure, "") << name;
        EXPECT_TRUE(got.at(name).Rows == clean.Rows) << name;
        EXPECT_TRUE(got.at(name).Damage.Empty()) << name << ": " << got.at(name).Damage.Items.front().Text;
    }
}

bool HasKind(const TTableRead& t, ods::TDamageKind kind) {
    for (const ods::TDamage& d : t.Damage.Items)
        if (d.Kind == kind) return true;
    return false;
}

enum class TKind { ZeroedDataPage, SecondHalf, ZeroedPointerPage, CutShort, TwoPages };

struct TCase {
    const char* File;
    const char* Table;  // the table damaged
    TKind Kind;
};

std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.File << " " << c.Table << " " << int(c.Kind); }

class OldFileDamage : public ::testing::TestWithParam<TCase> {};

TEST_P(OldFileDamage, GivesTheUndamagedRowsLessTheRecordsOnTheDamagedPagesAndCountsThem) {
    const TCase& c = GetParam();
    const TFixture& f = Fixture(c.File);
    const TTableRead& clean = f.Clean.at(c.Table);
    const uint16_t relation = f.Relations.at(c.Table);
    TPages b = *f.Original;
    const std::vector<uint32_t> data = b.DataPages(relation);
    ASSERT_GT(data.size(), 4u);
    odstest::TLoss loss;
    std::set<uint32_t> damaged;  // pages whose records' versions elsewhere may need them
    switch (c.Kind) {
        case TKind::ZeroedDataPage: {
            const uint32_t page = data[data.size() / 2];
            loss.Uncounted = RecordsOn(clean, {b.Sequence(page)}, b.MaxRecords);
            loss.Unknown = true;
            damaged.insert(page);
            b.Zero(page);
            break;
        }
        case TKind::SecondHalf: {
            const uint32_t page = b.PageOfRowsOnly(clean, relation);
            ASSERT_NE(page, 0u);
            loss.Counted = b.OverwriteSecondHalf(page);
            break;
        }
        case TKind::ZeroedPointerPage:
            b.Zero(b.PointerPages(relation).front());
            break;
        case TKind::CutShort: {
            // Cut inside the table's last data page, past every page the system tables need.
            uint32_t cut = 0;
            for (uint32_t page : data) cut = std::max(cut, page);
            std::set<uint64_t> gone;
            for (uint32_t page : data)
                if (page >= cut) gone.insert(b.Sequence(page));
            loss.Uncounted = RecordsOn(clean, gone, b.MaxRecords);
            loss.Unknown = true;
            for (uint32_t p = cut; p < b.Count(); ++p) damaged.insert(p);
            b.Bytes.resize(size_t(cut) * b.PageSize + b.PageSize / 3);
            break;
        }
        case TKind::TwoPages: {
            const uint32_t half = b.PageOfRowsOnly(clean, relation);
            ASSERT_NE(half, 0u);
            const uint32_t zeroed = data[1] != half ? data[1] : data[2];
            loss.Uncounted = RecordsOn(clean, {b.Sequence(zeroed)}, b.MaxRecords);
            loss.Unknown = true;
            damaged.insert(zeroed);
            b.Zero(zeroed);
            loss.Counted = b.OverwriteSecondHalf(half);
            break;
        }
    }
    loss.Possible = f.Original->RecordsReaching(relation, damaged);
    const TFileRead got = ReadDamaged(f, b.Bytes);
    ExpectSalvaged(clean, got.at(c.Table), loss);
    if (c.Kind == TKind::ZeroedPointerPage) {
        EXPECT_TRUE(HasKind(got.at(c.Table), ods::TDamageKind::PointerPage));
    }
    if (c.Kind == TKind::CutShort) {
        EXPECT_TRUE(HasKind(got.at(c.Table), ods::TDamageKind::CutShort));
        // Other tables may have lost pages to the cut too: what they give is still theirs.
        for (const auto& [name, read] : got)
            for (const auto& [number, row] : read.Rows) {
                ASSERT_TRUE(f.Clean.at(name).Rows.count(number)) << name;
                const std::vector<std::string>& before = f.Clean.at(name).Rows.at(number);
                ASSERT_EQ(before.size(), row.size());
                for (size_t i = 0; i < row.size(); ++i)
                    if (row[i] != before[i]) {
                        EXPECT_EQ(row[i], "") << name << " record " << number;
                    }
            }
    } else {
        ExpectOthersAsBefore(f, got, c.Table);
    }
    std::cout << c << ": " << clean.Rows.size() << " rows, " << got.at(c.Table).Rows.size() << " given, "
              << got.at(c.Table).Damage.RowsLost() << (got.at(c.Table).Damage.LossUnknown() ? "+? " : " ") << "lost\n";
    for (const ods::TDamage& d : got.at(c.Table).Damage.Items) std::cout << "  " << d.Text << "\n";
}

// Rows with blobs and older versions (TIPOS, MUITAS), records longer than a
// page (LONGA, the only table of the history files with pages whose second
// half holds rows alone), and a large 11.2 table.
std::vector<TCase> Cases() {
    std::vector<TCase> r;
    for (const char* file : {"historia-fb21-4096", "historia-fb15-1024"}) {
        for (TKind k : {TKind::ZeroedDataPage, TKind::ZeroedPointerPage, TKind::CutShort}) r.push_back({file, "TIPOS", k});
        r.push_back({file, "MUITAS", TKind::ZeroedDataPage});
        for (TKind k : {TKind::SecondHalf, TKind::TwoPages}) r.push_back({file, "LONGA", k});
    }
    for (TKind k : {TKind::ZeroedDataPage, TKind::SecondHalf, TKind::ZeroedPointerPage, TKind::CutShort, TKind::TwoPages})
        r.push_back({"grande-0.1", "RELFORMPRODNUTR", k});
    return r;
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
    static const char* const kinds[] = {"ZeroedDataPage", "SecondHalf", "ZeroedPointerPage", "CutShort", "TwoPages"};
    std::string s = std::string(info.param.File) + "_" + info.param.Table + "_" + kinds[int(info.param.Kind)];
    for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Files, OldFileDamage, ::testing::ValuesIn(Cases()), CaseName);

// Single faults of the ODS 11.1 file, each where the reader meets it.
class Damage : public ::testing::Test {
protected:
    const TFixture& F() const { return Fixture("historia-fb21-4096"); }
    uint16_t Relation(const std::string& table) const { return F().Relations.at(table); }
    // The first line of the table's data pages whose flags and bytes `match` accepts: page and line.
    std::pair<uint32_t, unsigned> FindLine(const TPages& b, uint16_t relation,
                                           const std::function<bool(const char* rec, unsigned len)>& match) const {
        for (uint32_t page : b.DataPages(relation))
            for (unsigned l = 0; l < b.U16(page, 22); ++l) {
                const auto [off, len] = b.Line(page, l);
                if (off && match(b.Bytes.data() + page * b.PageSize + off, len)) return {page, l};
            }
        return {0, 0};
    }
    static uint16_t FlagsOf(const char* rec) { return uint16_t(uint8_t(rec[10]) | (uint8_t(rec[11]) << 8)); }
    // The reason a damaged copy is refused for; "" (and a failure) when it is read.
    std::string DamagedRefusal(const std::string& bytes) const {
        const std::string file = F().Dir->File("sistema.fdb");
        testdb::WriteBytes(file, bytes);
        try {
            ods::TDatabase::Open(file);
            ADD_FAILURE() << "read a file whose system tables are damaged";
        } catch (const ods::ERefused& e) {
            EXPECT_EQ(int(e.Kind()), int(ods::TRefusal::Damaged));
            return e.Message();
        }
        return "";
    }
};

TEST_F(Damage, TheUndamagedFileReadsEveryTableWithoutDamage) {
    EXPECT_EQ(F().Clean.at("MUITAS").Rows.size(), 128572u);
    EXPECT_EQ(F().Clean.at("LONGA").Rows.size(), 40u);
    for (const auto& [name, read] : F().Clean) {
        EXPECT_EQ(read.Failure, "") << name;
        EXPECT_TRUE(read.Damage.Empty()) << name;
    }
}

TEST_F(Damage, ADataPageOfAnotherTypeIsLeftOutWithAnUnknownLoss) {
    TPages b = *F().Original;
    const uint32_t page = b.DataPages(Relation("MUITAS")).front();
    b.Bytes[page * b.PageSize] = 7;
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    const TTableRead& clean = F().Clean.at("MUITAS");
    ExpectSalvaged(clean, got.at("MUITAS"),
                   {RecordsOn(clean, {b.Sequence(page)}, b.MaxRecords), {}, F().Original->RecordsReaching(Relation("MUITAS"), {page}), true});
    ASSERT_EQ(got.at("MUITAS").Damage.Items.size(), 1u);
    EXPECT_EQ(got.at("MUITAS").Damage.Items[0].Text,
              "página " + std::to_string(page) +
                  ": página ilegível (esperava página de dados, tipo 5; encontrou tipo 7); perda desconhecida");
    ExpectOthersAsBefore(F(), got, "MUITAS");
}

TEST_F(Damage, ALineOffsetPastThePageCostsThatRecord) {
    TPages b = *F().Original;
    const uint32_t page = b.DataPages(Relation("TIPOS")).front();
    const TTableRead& clean = F().Clean.at("TIPOS");
    unsigned line = 0;
    while (line < b.U16(page, 22) && !clean.Rows.count(b.Record(page, line))) ++line;
    ASSERT_LT(line, b.U16(page, 22));
    odstest::Put16(b.Bytes, page * b.PageSize + 24 + 4 * line, uint16_t(b.PageSize - 8));
    odstest::Put16(b.Bytes, page * b.PageSize + 26 + 4 * line, 100);
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    ExpectSalvaged(clean, got.at("TIPOS"), {{}, {b.Record(page, line)}, {}});
    EXPECT_EQ(got.at("TIPOS").Damage.Items.at(0).Line, int(line));
    ExpectOthersAsBefore(F(), got, "TIPOS");
}

TEST_F(Damage, ATransactionNumberPastTheHeadersNextCostsThatRecord) {
    TPages b = *F().Original;
    const uint32_t page = b.DataPages(Relation("MUITAS"))[3];
    const TTableRead& clean = F().Clean.at("MUITAS");
    std::set<uint64_t> lost;
    std::set<unsigned> lines;
    for (unsigned l = 0; l < b.U16(page, 22) && lost.size() < 4; ++l) {
        const unsigned off = b.Line(page, l).first;
        if (off == 0 || !clean.Rows.count(b.Record(page, l))) continue;
        odstest::Put32(b.Bytes, page * b.PageSize + off, b.U32(0, 36) + 1000);
        lost.insert(b.Record(page, l));
        lines.insert(l);
    }
    ASSERT_EQ(lost.size(), 4u);
    // Rows sharing a disk sector with a damaged record are left out and counted too.
    for (uint64_t n : b.SharingSectors(page, lines))
        if (clean.Rows.count(n)) lost.insert(n);
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    ExpectSalvaged(clean, got.at("MUITAS"), {{}, lost, {}});
    ExpectOthersAsBefore(F(), got, "MUITAS");
}

TEST_F(Damage, APointerPageChainLoopingToItselfCostsNoRow) {
    TPages b = *F().Original;
    const uint32_t page = b.PointerPages(Relation("TIPOS")).front();
    b.Bytes[page * b.PageSize + 1] = char(b.Bytes[page * b.PageSize + 1] & ~1);  // no longer the last
    odstest::Put32(b.Bytes, page * b.PageSize + 20, page);
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    ExpectSalvaged(F().Clean.at("TIPOS"), got.at("TIPOS"), {});
    EXPECT_TRUE(HasKind(got.at("TIPOS"), ods::TDamageKind::PointerPage));
    ExpectOthersAsBefore(F(), got, "TIPOS");
}

// With the pointer page gone, the table's data pages are found by their own
// headers: a stale copy of one of them on a page the inventory marks free is
// passed over; a copy on a page in use claims the same place, and neither is used.
TEST_F(Damage, AfterAZeroedPointerPageAFreePageIsNotTakenAndTwoPagesOfOnePlaceAreLeftOut) {
    const uint16_t relation = Relation("TIPOS");
    const TTableRead& clean = F().Clean.at("TIPOS");
    TPages b = *F().Original;
    const uint32_t pointer = b.PointerPages(relation).front();
    const uint32_t page = b.DataPages(relation)[2];
    b.Zero(pointer);
    // The file's last page is free: the inventory's bit for it is set (1 = free; bits at 20 in ODS 11).
    const uint32_t free = b.Count() - 1;
    ASSERT_TRUE((uint8_t(b.Bytes[b.PageSize + 20 + free / 8]) >> (free % 8)) & 1);
    std::copy(b.Bytes.begin() + long(page * b.PageSize), b.Bytes.begin() + long((page + 1) * b.PageSize),
              b.Bytes.begin() + long(free * b.PageSize));
    {
        const TFileRead got = ReadDamaged(F(), b.Bytes);
        ExpectSalvaged(clean, got.at("TIPOS"), {});
        EXPECT_FALSE(HasKind(got.at("TIPOS"), ods::TDamageKind::Conflict));
        ExpectOthersAsBefore(F(), got, "TIPOS");
    }
    // Over a page of MUITAS instead: that table loses the page, TIPOS both claimants.
    const uint32_t taken = b.DataPages(Relation("MUITAS"))[5];
    std::copy(b.Bytes.begin() + long(page * b.PageSize), b.Bytes.begin() + long((page + 1) * b.PageSize),
              b.Bytes.begin() + long(taken * b.PageSize));
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    ExpectSalvaged(clean, got.at("TIPOS"),
                   {RecordsOn(clean, {b.Sequence(page)}, b.MaxRecords), {}, F().Original->RecordsReaching(relation, {page}), true});
    EXPECT_TRUE(HasKind(got.at("TIPOS"), ods::TDamageKind::Conflict));
    const TTableRead& muitas = F().Clean.at("MUITAS");
    ExpectSalvaged(muitas, got.at("MUITAS"),
                   {RecordsOn(muitas, {F().Original->Sequence(taken)}, b.MaxRecords), {},
                    F().Original->RecordsReaching(Relation("MUITAS"), {taken}), true});
}

TEST_F(Damage, AFragmentPointingBackToItselfCostsThatRecord) {
    TPages b = *F().Original;
    // A record longer than a page: its head is incomplete (flag 8) and names its next piece.
    const auto [page, line] = FindLine(b, Relation("LONGA"), [](const char* rec, unsigned len) {
        return len >= 22 && (FlagsOf(rec) & 8) && !(FlagsOf(rec) & (2 | 4 | 16));
    });
    ASSERT_NE(page, 0u);
    const size_t rec = page * b.PageSize + b.Line(page, line).first;
    odstest::Put32(b.Bytes, rec + 16, page);
    odstest::Put16(b.Bytes, rec + 20, uint16_t(line));
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    ExpectSalvaged(F().Clean.at("LONGA"), got.at("LONGA"), {{}, {b.Record(page, line)}, {}});
    ExpectOthersAsBefore(F(), got, "LONGA");
}

TEST_F(Damage, AZeroedPageOfRecordPiecesCostsTheRecordsWithAPieceThere) {
    TPages b = *F().Original;
    const uint16_t relation = Relation("LONGA");
    const auto [page, line] = FindLine(b, relation, [](const char* rec, unsigned len) {
        return len >= 22 && (FlagsOf(rec) & 8) && !(FlagsOf(rec) & (2 | 4 | 16));
    });
    ASSERT_NE(page, 0u);
    const uint32_t pieces = b.U32(page, b.Line(page, line).first + 16);
    ASSERT_NE(pieces, page);
    // Every record whose chain of pieces passes through that page.
    std::set<uint64_t> lost;
    for (uint32_t p : b.DataPages(relation))
        for (unsigned l = 0; l < b.U16(p, 22); ++l) {
            if (b.Line(p, l).first == 0 || (b.Flags(p, l) & (2 | 4 | 16))) continue;
            uint32_t at = p;
            unsigned al = l;
            for (int hops = 0; hops < 1000 && (b.Flags(at, al) & 8); ++hops) {
                const unsigned off = b.Line(at, al).first;
                const uint32_t next = b.U32(at, off + 16);
                al = b.U16(at, off + 20);
                at = next;
                if (at == pieces) {
                    lost.insert(b.Record(p, l));
                    break;
                }
            }
        }
    ASSERT_FALSE(lost.empty());
    b.Zero(pieces);
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    ExpectSalvaged(F().Clean.at("LONGA"), got.at("LONGA"), {{}, lost, {}});
    ExpectOthersAsBefore(F(), got, "LONGA");
}

TEST_F(Damage, ABlobPageOfAnotherTypeCostsThatValueNotTheRow) {
    TPages b = *F().Original;
    // A blob header of level 1: its first page number follows the 28-byte header.
    const auto [page, line] = FindLine(b, Relation("TIPOS"), [](const char* rec, unsigned len) {
        return len >= 32 && (FlagsOf(rec) & 16) && rec[12] == 1;
    });
    ASSERT_NE(page, 0u);
    const uint32_t blobPage = b.U32(page, b.Line(page, line).first + 28);
    ASSERT_EQ(b.Type(blobPage), 8);
    b.Bytes[blobPage * b.PageSize] = 5;
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    const TTableRead& clean = F().Clean.at("TIPOS");
    const TTableRead& read = got.at("TIPOS");
    EXPECT_EQ(read.Failure, "");
    ASSERT_EQ(read.Rows.size(), clean.Rows.size());
    // Exactly the row whose blob lay there differs, and only by a null in its place.
    size_t changed = 0;
    for (const auto& [number, row] : clean.Rows) {
        const std::vector<std::string>& got = read.Rows.at(number);
        ASSERT_EQ(got.size(), row.size());
        for (size_t i = 0; i < row.size(); ++i)
            if (got[i] != row[i]) {
                ++changed;
                EXPECT_EQ(got[i], "");
            }
    }
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(read.Damage.ValuesLost(), 1u);
    EXPECT_EQ(read.Damage.RowsLost(), 0u);
    EXPECT_FALSE(read.Damage.LossUnknown());
    EXPECT_TRUE(HasKind(read, ods::TDamageKind::Blob));
    ExpectOthersAsBefore(F(), got, "TIPOS");
}

TEST_F(Damage, ALostRowOfTheColumnsTableFailsOnlyTheTableItDescribed) {
    TPages b = *F().Original;
    // LONGA's columns: records of RDB$RELATION_FIELDS (relation 5) naming it.
    const auto [page, line] = FindLine(b, 5, [](const char* rec, unsigned len) {
        return !(FlagsOf(rec) & (2 | 4 | 16)) && std::string(rec, len).find("LONGA") != std::string::npos;
    });
    ASSERT_NE(page, 0u);
    b.Bytes[page * b.PageSize + b.Line(page, line).first + 12] = char(200);  // a format that does not exist
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    EXPECT_EQ(got.at("LONGA").Failure.rfind("EDamaged: Tabela LONGA: ", 0), 0u) << got.at("LONGA").Failure;
    ExpectOthersAsBefore(F(), got, "LONGA");
}

// A table whose own row of RDB$RELATIONS is lost would vanish from the list
// unseen: the file is refused instead, naming the damage.
TEST_F(Damage, ALostRowOfTheTablesTableRefusesTheFile) {
    TPages b = *F().Original;
    const auto [page, line] = FindLine(b, 6, [](const char* rec, unsigned len) {
        return !(FlagsOf(rec) & (2 | 4 | 16)) && std::string(rec, len).find("MUITAS") != std::string::npos;
    });
    ASSERT_NE(page, 0u);
    b.Bytes[page * b.PageSize + b.Line(page, line).first + 12] = char(200);
    const std::string why = DamagedRefusal(b.Bytes);
    EXPECT_NE(why.find("RDB$RELATIONS não descreve a tabela de número " + std::to_string(Relation("MUITAS"))), std::string::npos)
        << why;
    EXPECT_NE(why.find("página " + std::to_string(page)), std::string::npos) << why;
}

TEST_F(Damage, ASystemTablePageOfAnotherTypeRefusesTheFile) {
    // RDB$PAGES' first pointer page, from the header.
    TPages b = *F().Original;
    const uint32_t page = b.U32(0, 20);
    b.Bytes[page * b.PageSize] = 5;
    const std::string why = DamagedRefusal(b.Bytes);
    EXPECT_NE(why.find("página " + std::to_string(page)), std::string::npos) << why;
}

// The killed session's transaction (the oldest active one in the header) marked
// in limbo in the inventory: its records stop their tables, as in the engine.
TEST_F(Damage, ARecordOfATransactionInLimboFailsItsTableNamingTheTransaction) {
    TPages b = *F().Original;
    const uint32_t tx = b.U32(0, 32);
    uint32_t tip = 1;
    while (tip < b.Count() && b.Type(tip) != 3) ++tip;
    ASSERT_LT(tip, b.Count());
    const size_t at = tip * b.PageSize + 20 + tx / 4;
    ASSERT_EQ((uint8_t(b.Bytes[at]) >> (2 * (tx % 4))) & 3, 0) << "the killed transaction is active";
    b.Bytes[at] = char(uint8_t(b.Bytes[at]) | (1 << (2 * (tx % 4))));
    const TFileRead got = ReadDamaged(F(), b.Bytes);
    const std::string limbo = "ELimbo: Tabela MUITAS: o registro da transação " + std::to_string(tx) + " está em limbo";
    EXPECT_EQ(got.at("MUITAS").Failure.rfind(limbo, 0), 0u) << got.at("MUITAS").Failure;
    for (const auto& [name, read] : got)
        if (read.Rows != F().Clean.at(name).Rows) {
            EXPECT_EQ(read.Failure.rfind("ELimbo: Tabela " + name, 0), 0u) << read.Failure;
        }
}

}  // namespace
