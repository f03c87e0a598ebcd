// Damaged copies of a structure-12 file this engine makes: the reader gives
// the undamaged rows less exactly the records on the damaged places, and
// keeps every row the engine's own repair keeps (gfix -mend -full -ignore, a
// backup that skips garbage, a restore), never one the undamaged file does not hold. The
// rows each kept are printed, per damage.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "EngineRows.h"
#include "Isql.h"
#include "KeptVersions.h"
#include "Salvage.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

using odstest::TFileRead;
using odstest::TPages;
using odstest::TTableRead;

// Every table: ID and a text, so the engine's rows and the reader's join on both.
// The values are made from the row's number alone: the same pages each time.
// ITENS: short rows, a note blob (a long one every 50 rows, on blob pages);
// LONGOS: rows longer than a page, in pieces; MUDADOS: every third row
// updated and committed afterwards (kUpdate), its older version left on the pages.
const char kSchema[] = R"(
CREATE TABLE ITENS (ID INTEGER NOT NULL, NOME VARCHAR(60), NOTA BLOB SUB_TYPE TEXT);
CREATE TABLE LONGOS (ID INTEGER NOT NULL, TEXTO VARCHAR(20000));
CREATE TABLE MUDADOS (ID INTEGER NOT NULL, NOME VARCHAR(60));
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE n BLOB SUB_TYPE TEXT;
BEGIN
  WHILE (i <= 3000) DO BEGIN
    n = 'nota ' || i;
    -- One blob of three pages: a single value, no blob made and dropped on the way.
    IF (MOD(i, 50) = 0) THEN n = RPAD(:i || ' ', 15000, 'abcdefghijklmnopqrstuvwxyz' || :i);
    INSERT INTO ITENS VALUES (:i, 'item ' || :i || ' ' || (:i * 7919), :n);
    INSERT INTO MUDADOS VALUES (:i, 'antes ' || :i || ' ' || (:i * 104729) || ' ' || (:i * 15485863) || ' ' || (:i * 7919));
    i = i + 1;
  END
  i = 1;
  -- A repeated text no run-length compression shortens.
  WHILE (i <= 30) DO BEGIN
    INSERT INTO LONGOS VALUES (:i, RPAD(:i || ' ', 15000, 'zyxwvutsrqponmlkjihgfedcba' || :i));
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
)";
const char kUpdate[] =
    "UPDATE MUDADOS SET NOME = 'depois ' || ID || ' ' || (ID * 1299709) || ' ' || (ID * 32452843) || ' ' || "
    "(ID * 49979687) WHERE MOD(ID, 3) = 0";

struct TFixture {
    std::unique_ptr<testdb::TempDir> Dir;
    std::unique_ptr<TPages> Original;
    TFileRead Clean;
    std::map<std::string, uint16_t> Relations;
};

const TFixture& Fixture() {
    static TFixture f;
    if (!f.Dir) {
        f.Dir = std::make_unique<testdb::TempDir>();
        const std::string file = f.Dir->File("origem.fdb");
        testdb::CreateDatabase(file, kSchema);
        odstest::ExecuteKeepingOlderVersions(file, kUpdate);
        f.Original = std::make_unique<TPages>(testdb::ReadBytes(file));
        f.Clean = odstest::ReadFile(file);
        auto db = ods::TDatabase::Open(file);
        for (const ods::TTable& t : db->Tables()) f.Relations[t.Name] = t.RelationId;
    }
    return f;
}

// ID -> the text column, as the reader gives them.
std::map<int64_t, std::string> ReaderRows(const std::string& file, const std::string& table) {
    std::map<int64_t, std::string> r;
    auto db = ods::TDatabase::Open(file);
    auto c = db->OpenTable(*db->FindTable(table));
    while (c->Next()) r[c->Row()[0].Int] = c->Row()[1].Bytes;
    return r;
}

// The same after the engine's repair of a copy; empty when the repair fails (said on the output).
std::map<int64_t, std::string> RepairedRows(const testdb::TempDir& dir, const std::string& damaged, const std::string& table,
                                            std::string& how) {
    const std::string copy = dir.File("reparo.fdb"), backup = dir.File("reparo.fbk"), restored = dir.File("restaurado.fdb");
    testdb::WriteBytes(copy, testdb::ReadBytes(damaged));
    ::remove(backup.c_str());
    ::remove(restored.c_str());
    int status = -1;
    // Validation that mends (this gfix takes -mend -full, not -v with -mend: "incompatible switch combination").
    testdb::Run(testdb::ShellQuote(GFIX) + " -mend -full -ignore -user SYSDBA " + testdb::ShellQuote(copy) + " 2>&1", &status);
    how = "gfix " + std::to_string(status);
    // gbak with these switches from one file to another; false, and why, when it fails.
    auto gbak = [&](const std::string& switches, const std::string& from, const std::string& to) {
        const std::string out = testdb::Run(testdb::ShellQuote(GBAK) + " " + switches + " -user SYSDBA " +
                                                testdb::ShellQuote(from) + " " + testdb::ShellQuote(to) + " 2>&1",
                                            &status);
        if (status != 0) how += ", gbak " + switches + " failed: " + out.substr(0, 200);
        return status == 0;
    };
    if (!gbak("-b -g -ig", copy, backup) || !gbak("-c", backup, restored)) return {};
    std::map<int64_t, std::string> r;
    odstest::EngineRows engine(restored);
    const std::vector<std::string> columns = engine.StoredColumns(table);
    engine.Open(table, {columns.at(0), columns.at(1)});
    std::vector<dbx::Variant> row;
    while (engine.Next(row)) r[row[0].IntValue()] = row[1].IsNull() ? "" : row[1].StrValue();
    return r;
}

enum class TKind { ZeroedDataPage, SecondHalf, PiecesPage, OlderVersionsPage, ZeroedPointerPage, BlobPage, CutShort, TwoPages };

struct TCase {
    const char* Name;
    const char* Table;
    TKind Kind;
};

std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.Name; }

class Structure12Damage : public ::testing::TestWithParam<TCase> {};

TEST_P(Structure12Damage, TheReaderKeepsTheUndamagedRowsLessTheDamagedRecordsAndEveryRowTheEnginesRepairKeeps) {
    const TCase& c = GetParam();
    const TFixture& f = Fixture();
    const TTableRead& clean = f.Clean.at(c.Table);
    const uint16_t relation = f.Relations.at(c.Table);
    TPages b = *f.Original;
    ASSERT_TRUE(b.Ods12);
    const std::vector<uint32_t> data = b.DataPages(relation);
    ASSERT_GT(data.size(), 3u);
    odstest::TLoss loss;
    std::set<uint32_t> damaged;
    auto zeroData = [&](uint32_t page) {
        loss.Uncounted.merge(odstest::RecordsOn(clean, {b.Sequence(page)}, b.MaxRecords));
        loss.Unknown = true;
        damaged.insert(page);
        b.Zero(page);
    };
    // Another page a record of the table reaches: its next piece, or its older version.
    auto reached = [&](bool pieces) -> uint32_t {
        for (uint32_t page : data)
            for (unsigned l = 0; l < b.U16(page, 22); ++l) {
                if (b.Line(page, l).first == 0 || (b.Flags(page, l) & (2 | 4 | 16))) continue;
                const unsigned off = b.Line(page, l).first;
                if (pieces && !(b.Flags(page, l) & 8)) continue;
                const uint32_t next = pieces ? b.U32(page, off + 16) : b.U32(page, off + 4);
                if (next != 0 && next != page && b.Type(next) == 5) return next;
            }
        return 0;
    };
    switch (c.Kind) {
        case TKind::ZeroedDataPage: zeroData(data[data.size() / 2]); break;
        case TKind::SecondHalf: {
            const uint32_t page = b.PageOfRowsOnly(clean, relation);
            ASSERT_NE(page, 0u);
            loss.Counted = b.OverwriteSecondHalf(page);
            break;
        }
        case TKind::PiecesPage: {
            const uint32_t page = reached(true);
            ASSERT_NE(page, 0u) << "no record in pieces on another page";
            damaged.insert(page);
            b.Zero(page);
            break;
        }
        case TKind::OlderVersionsPage: {
            // A page holding older versions of the committed updates: no row needs them, only
            // the rows whose own pieces or primary versions lay there are lost.
            uint32_t page = 0;
            for (uint32_t p : b.AllDataPages(relation))
                for (unsigned l = 0; l < b.U16(p, 22) && !page; ++l)
                    if (b.Line(p, l).first && (b.Flags(p, l) & 2)) page = p;
            ASSERT_NE(page, 0u) << "no older version of MUDADOS on the pages";
            if (std::find(data.begin(), data.end(), page) != data.end()) zeroData(page);
            else b.Zero(page);
            damaged.insert(page);
            break;
        }
        case TKind::ZeroedPointerPage: b.Zero(b.PointerPages(relation).front()); break;
        case TKind::BlobPage: {
            // The first page of a blob of level 1 of the table: its number follows the 28-byte header.
            uint32_t page = 0;
            for (uint32_t p : b.AllDataPages(relation))
                for (unsigned l = 0; l < b.U16(p, 22) && !page; ++l) {
                    const auto [off, len] = b.Line(p, l);
                    if (off && (b.Flags(p, l) & 16) && uint8_t(b.Bytes[p * b.PageSize + off + 12]) == 1) page = b.U32(p, off + 28);
                }
            ASSERT_NE(page, 0u);
            ASSERT_EQ(b.Type(page), 8);
            b.Zero(page);
            break;
        }
        case TKind::CutShort: {
            const uint32_t cut = *std::max_element(data.begin(), data.end());
            std::set<uint64_t> gone;
            for (uint32_t page : data)
                if (page >= cut) gone.insert(b.Sequence(page));
            loss.Uncounted = odstest::RecordsOn(clean, gone, b.MaxRecords);
            loss.Unknown = true;
            for (uint32_t p = cut; p < b.Count(); ++p) damaged.insert(p);
            b.Bytes.resize(size_t(cut) * b.PageSize + 100);
            break;
        }
        case TKind::TwoPages: {
            const uint32_t half = b.PageOfRowsOnly(clean, relation);
            ASSERT_NE(half, 0u);
            zeroData(data[1] != half ? data[1] : data[2]);
            loss.Counted = b.OverwriteSecondHalf(half);
            break;
        }
    }
    // Every update committed: older versions are never read, only the primary versions' pieces.
    loss.Possible = f.Original->RecordsReaching(relation, damaged, c.Kind != TKind::OlderVersionsPage);
    const std::string file = f.Dir->File("danificado.fdb");
    testdb::WriteBytes(file, b.Bytes);
    const TFileRead got = odstest::ReadFile(file);
    if (c.Kind == TKind::BlobPage) {
        // The values lost, never the rows: only null notes differ.
        EXPECT_EQ(got.at(c.Table).Rows.size(), clean.Rows.size());
        EXPECT_GT(got.at(c.Table).Damage.ValuesLost(), 0u);
        EXPECT_EQ(got.at(c.Table).Damage.RowsLost(), 0u);
    } else {
        odstest::ExpectSalvaged(clean, got.at(c.Table), loss);
    }
    for (const auto& [name, read] : got) {
        if (name == c.Table) continue;
        if (c.Kind == TKind::CutShort) continue;  // they may lose pages to the cut too
        EXPECT_TRUE(read.Rows == f.Clean.at(name).Rows && read.Damage.Empty()) << name;
    }

    // The engine's repair of the same damage: every row it keeps, the reader keeps too.
    const std::map<int64_t, std::string> reader = ReaderRows(file, c.Table);
    const std::map<int64_t, std::string> undamaged = ReaderRows(f.Dir->File("origem.fdb"), c.Table);
    std::string how;
    const std::map<int64_t, std::string> engine = RepairedRows(*f.Dir, file, c.Table, how);
    size_t engineMissing = 0, engineForeign = 0;
    for (const auto& [id, text] : engine) {
        auto u = undamaged.find(id);
        if (u == undamaged.end() || u->second != text) ++engineForeign;  // the repair's own invention
        else if (!reader.count(id) || reader.at(id) != text) ++engineMissing;
    }
    EXPECT_EQ(engineMissing, 0u) << "rows the engine's repair keeps and the reader does not";
    std::cout << "repair " << c.Name << " (" << c.Table << "): undamaged " << undamaged.size() << ", reader kept "
              << reader.size() << ", engine repair kept " << engine.size() << " (" << how << ")";
    if (engineForeign) std::cout << ", of which " << engineForeign << " not rows of the undamaged file";
    std::cout << "\n";
    for (const ods::TDamage& d : got.at(c.Table).Damage.Items) std::cout << "  " << d.Text << "\n";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Structure12Damage,
                         ::testing::Values(TCase{"ZeroedDataPage", "ITENS", TKind::ZeroedDataPage},
                                           TCase{"SecondHalf", "ITENS", TKind::SecondHalf},
                                           TCase{"PiecesPage", "LONGOS", TKind::PiecesPage},
                                           TCase{"OlderVersionsPage", "MUDADOS", TKind::OlderVersionsPage},
                                           TCase{"ZeroedPointerPage", "ITENS", TKind::ZeroedPointerPage},
                                           TCase{"BlobPage", "ITENS", TKind::BlobPage},
                                           TCase{"CutShort", "ITENS", TKind::CutShort},
                                           TCase{"TwoPages", "ITENS", TKind::TwoPages}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The row of RDB$RELATION_FIELDS of one of MUDADOS' columns lost: MUDADOS
// cannot be read, the other tables are.
TEST(Structure12SystemDamage, ALostColumnRowFailsOnlyItsTable) {
    const TFixture& f = Fixture();
    TPages b = *f.Original;
    int hit = 0;
    for (uint32_t page : b.DataPages(5))
        for (unsigned l = 0; l < b.U16(page, 22); ++l) {
            const auto [off, len] = b.Line(page, l);
            if (off == 0 || (b.Flags(page, l) & (2 | 4 | 16))) continue;
            if (b.Bytes.substr(page * b.PageSize + off, len).find("MUDADOS") == std::string::npos) continue;
            b.Bytes[page * b.PageSize + off + 12] = char(200);
            ++hit;
            break;
        }
    ASSERT_EQ(hit, 1);
    const std::string file = f.Dir->File("sistema.fdb");
    testdb::WriteBytes(file, b.Bytes);
    const TFileRead got = odstest::ReadFile(file);
    EXPECT_EQ(got.at("MUDADOS").Failure.rfind("EDamaged: Tabela MUDADOS: ", 0), 0u) << got.at("MUDADOS").Failure;
    for (const char* other : {"ITENS", "LONGOS"}) EXPECT_TRUE(got.at(other).Rows == f.Clean.at(other).Rows) << other;
}

}  // namespace
