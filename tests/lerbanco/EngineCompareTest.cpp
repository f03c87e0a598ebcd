// The reader against the engine, on files of this engine's own structure
// (ODS 12): every table of every history read by both, each value set as
// LerBanco writes it, record numbers joined on RDB$DB_KEY. The reader reads
// the original file first; the engine reads a copy, since its attach cleans
// the file up.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "EngineCsv.h"
#include "Histories.h"
#include "Shell.h"
#include "TempDir.h"
#include "lerbanco/TableCsv.h"
#include "ods/Database.h"

namespace fs = std::filesystem;
using lerbanco_test::Histories;
using lerbanco_test::History;

namespace {

struct Built {
    std::string original;    // read only by the reader
    std::string engineCopy;  // read only by the engine
    std::string pristine;    // never opened: the original's bytes as built
    std::string beforeKill;  // the file just before the killed writer started
    std::string killedEngineCopy;  // a copy of that, for the engine
    std::string stats;       // fbstat -r of another copy: what the history left in the file
};

// A history is built once per program, when a test first needs it; the
// folder goes at exit. (CTest runs each test in a program of its own, so a
// test builds only its own history.)
const Built& File(const History& h) {
    static testdb::TempDir dir;
    static std::map<std::string, Built> files;
    auto found = files.find(h.name);
    if (found != files.end()) return found->second;
    Built b;
    b.original = dir.File(h.name + ".fdb");
    b.beforeKill = dir.File(h.name + "_antes.fdb");
    lerbanco_test::BuildHistory(h, b.original, b.beforeKill);
    b.engineCopy = dir.Copy(b.original, h.name + "_motor.fdb");
    b.pristine = dir.Copy(b.original, h.name + "_intocado.fdb");
    const std::string forStats = dir.Copy(b.original, h.name + "_stat.fdb");
    b.stats = testdb::Run(testdb::ShellQuote(FBSTAT) + " -r " + testdb::ShellQuote(forStats) + " 2>&1");
    if (h.killedWriter) b.killedEngineCopy = dir.Copy(b.beforeKill, h.name + "_antes_motor.fdb");
    return files[h.name] = b;
}

std::string ReaderCsv(const std::string& file, const std::string& table) {
    const std::unique_ptr<ods::TDatabase> db = ods::TDatabase::Open(file);
    const ods::TTable* t = db->FindTable(table);
    if (!t) return "(the reader has no table " + table + ")";
    std::ostringstream out;
    lerbanco::WriteCsv(*db, *t, out, true);
    return out.str();
}

// The first line where two CSV texts part, both shown (cut short): a whole
// table in the failure message would drown it.
std::string FirstDifference(const std::string& reader, const std::string& engine) {
    size_t line = 0, at = 0;
    while (at < reader.size() && at < engine.size()) {
        const size_t r = reader.find("\r\n", at), e = engine.find("\r\n", at);
        if (reader.compare(at, r - at, engine, at, e - at) != 0 || r != e) {
            auto cut = [](const std::string& s, size_t from, size_t to) {
                std::string l = s.substr(from, std::min(to, s.size()) - from);
                return l.size() > 400 ? l.substr(0, 400) + "..." : l;
            };
            return "line " + std::to_string(line) + ":\n  reader: " + cut(reader, at, r) + "\n  engine: " + cut(engine, at, e);
        }
        at = r + 2;
        ++line;
    }
    return "one ends at line " + std::to_string(line) + " (reader " + std::to_string(reader.size()) + " bytes, engine " +
           std::to_string(engine.size()) + ")";
}

// A statistic of one table in fbstat's report ("total versions"), -1 when absent.
long Stat(const std::string& stats, const std::string& table, const std::string& name) {
    const size_t t = stats.find("\n" + table + " (");
    if (t == std::string::npos) return -1;
    const size_t end = stats.find("\n\n", t + 1);
    const size_t at = stats.find(name, t);
    if (at == std::string::npos || at > end) return -1;
    return std::stol(stats.substr(at + name.size()));
}

class AgainstEngine : public ::testing::TestWithParam<History> {};

}  // namespace

namespace lerbanco_test {
// The name in test listings, not the struct's bytes.
void PrintTo(const History& h, std::ostream* os) { *os << h.name; }
}  // namespace lerbanco_test

namespace {

// What the history left in the file, by the engine's own statistics: without
// it a case would pass while testing nothing.
void ExpectStructures(const History& h, const std::string& s) {
    if (h.dialect == 1) {
        EXPECT_GT(Stat(s, "DIAL1", "total versions: "), 0) << s;
        EXPECT_GT(Stat(s, "DIAL1", "used formats: "), 1) << s;
        return;
    }
    EXPECT_GT(Stat(s, "HIST", "total versions: "), 0) << s;
    // Back versions far shorter than the rows: most are stored as differences.
    EXPECT_LT(Stat(s, "HIST", "Average version length: "), Stat(s, "HIST", "Average record length: ") / 2) << s;
    EXPECT_GT(Stat(s, "LONGA", "total fragments: "), 0) << s;
    EXPECT_GT(Stat(s, "LONGA", "total versions: "), 0) << s;
    EXPECT_GT(Stat(s, "EVOL", "used formats: "), 1) << s;
    EXPECT_GE(Stat(s, "BLOBS", "Level 1: "), 1) << s;
    if (h.pageSize == 4096) {
        EXPECT_GE(Stat(s, "MUITAS", "Pointer pages: "), 2) << s;
        EXPECT_EQ(Stat(s, "BLOBS", "Level 2: "), 1) << s;
    }
    if (h.killedWriter) {
        EXPECT_GT(Stat(s, "MORTA", "total versions: "), 0) << s;
    }
}

TEST_P(AgainstEngine, EveryTableHoldsTheEnginesRowsInItsOrder) {
    const History& h = GetParam();
    const Built& b = File(h);
    ExpectStructures(h, b.stats);
    const auto written = fs::last_write_time(b.original);

    // The reader first, on the original.
    std::map<std::string, std::string> rows;
    {
        const std::unique_ptr<ods::TDatabase> db = ods::TDatabase::Open(b.original);
        EXPECT_EQ(db->OdsMajor(), 12);
        EXPECT_EQ(db->PageSize(), h.pageSize);
        EXPECT_EQ(db->Dialect(), h.dialect);
        std::vector<std::string> names;
        for (const ods::TTable& t : db->Tables()) names.push_back(t.Name);
        EXPECT_EQ(names, h.tables);
    }
    for (const std::string& t : h.tables) rows[t] = ReaderCsv(b.original, t);
    EXPECT_EQ(fs::last_write_time(b.original), written);
    EXPECT_TRUE(testdb::ReadBytes(b.original) == testdb::ReadBytes(b.pristine)) << "the reader changed the file";

    // Then the engine, on its copy.
    testdb::EngineCsv engine(b.engineCopy);
    EXPECT_EQ(engine.Tables(), h.tables);
    for (const std::string& t : h.tables) {
        const std::string expected = engine.Csv(t, true);
        EXPECT_TRUE(rows[t] == expected) << t << ": " << FirstDifference(rows[t], expected);
    }

    if (!h.killedWriter) return;
    const std::string bytes = testdb::ReadBytes(b.original);
    for (const char* text : lerbanco_test::kKilledTexts)
        EXPECT_NE(bytes.find(text), std::string::npos)
            << text << ": the killed writer's changes must be in the file for the case to mean anything";
    // The rows as committed before the writer started.
    testdb::EngineCsv before(b.killedEngineCopy);
    for (const char* t : {"MORTA", "LONGA", "BLOBS", "TIPOS"}) {
        EXPECT_EQ(rows[t].find(lerbanco_test::kKilledMarker), std::string::npos) << t;
        const std::string expected = before.Csv(t, true);
        EXPECT_TRUE(rows[t] == expected) << t << ": " << FirstDifference(rows[t], expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, AgainstEngine, ::testing::ValuesIn(Histories()),
                         [](const ::testing::TestParamInfo<History>& i) { return i.param.name; });

}  // namespace
