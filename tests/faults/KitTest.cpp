// The suite's own checks, shown to fail where they must: the log reader, the
// row accounting and the origin's dump.
#include <gtest/gtest-spi.h>

#include "FaultKit.h"
#include "Isql.h"
#include "TempDir.h"

using namespace faults;

namespace {

// Failures that `check` reports, without failing this test.
template <class F>
int FailuresOf(F check) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The fake reporter catches failures only from this thread while `check` runs; failures
        // raised on other threads still reach the real reporter and fail the test.
        check();
    }
    // The count is read after the reporter's scope ends, once normal reporting is back, so this
    // test is not failed by what `check` reported.
    return results.size();
}

// A sample log: a start line, four numbered task headings, failures whose quoted message spans
// several lines up to a line ending in a quote and space, and the end lines.
const std::vector<std::string> kLog = {
    "Iniciado em 01/02/2026 10:00:00",
    "",
    "1: Copiar arquivo de estrutura",
    "",
    "2.1: Empresas",
    "EReconcileError: \"violation of PRIMARY or UNIQUE KEY constraint \"PK_EMP\" on table \"EMP\"",
    "-Problematic key value is (\"EMP_ID\" = 7)",
    "SQL error code = -803\" ",
    "ERangeError: \"Value 'x' is too long for field 'EMP_CIDADE'\" [EMP_CIDADE] [EMP_ID = 1]",
    "EDatabaseError: \"Field 'EMP_NOME' must have a value\" [EMP_ID = 2]",
    "EDatabaseError: \"Coluna EMP.EMP_FOTO do tipo ARRAY não é suportada: fica fora da cópia\" ",
    "",
    "2.2: Clientes",
    "TDBXError: \"I/O error during \"open\" operation for file \"backup-2041/a b.fdb\"",
    "SQL error code = -902\" ",
    "",
    "5.3: Nutrientes do Alimento ajustados no Cliente",
    "TDBXError: \"Dynamic SQL Error",
    "-SQL error code = -204",
    "-Table unknown\" ",
    "Terminado em 01/02/2026 10:00:01",
    "Tempo transcorrido: 00:00:01",
};

TEST(Kit, ReadsTasksAndFailuresOfSeveralLines) {
    const ParsedLog log = ParseLog(kLog);
    EXPECT_TRUE(log.started);
    EXPECT_TRUE(log.ended);
    EXPECT_TRUE(log.stray.empty());
    // Task 1 has no failures but still counts as a section, so index 1 is task 2.1.
    ASSERT_EQ(log.sections.size(), 4u);
    const Section& emp = log.sections[1];
    ASSERT_EQ(emp.failures.size(), 4u);
    // The message's lines are joined with newlines, without the opening type, the quotes or the
    // trailing space.
    EXPECT_EQ(emp.failures[0].message,
              "violation of PRIMARY or UNIQUE KEY constraint \"PK_EMP\" on table \"EMP\"\n"
              "-Problematic key value is (\"EMP_ID\" = 7)\nSQL error code = -803");
    // The note is the bracketed text after the closing quote, and RowKey keeps only its last
    // bracket.
    EXPECT_EQ(emp.failures[1].note, "[EMP_CIDADE] [EMP_ID = 1]");
    EXPECT_EQ(emp.failures[1].RowKey(), "[EMP_ID = 1]");
    EXPECT_EQ(emp.failures[2].RowKey(), "[EMP_ID = 2]");
    // A key violation and a missing required value reject a row. A too-long value is a value
    // failure. The unsupported ARRAY column is a warning. An open I/O error is table-level, and
    // the unknown table is both table-level and a warning.
    const struct {
        const Failure& f;
        bool rejected, value, table, warning;
    } kinds[] = {
        {emp.failures[0], true, false, false, false},
        {emp.failures[1], false, true, false, false},
        {emp.failures[2], true, false, false, false},
        {emp.failures[3], false, false, false, true},
        {log.sections[2].failures[0], false, false, true, false},
        {log.sections[3].failures[0], false, false, true, true},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(k.f.RowRejected(), k.rejected) << k.f.message;
        EXPECT_EQ(k.f.ValueFailure(), k.value) << k.f.message;
        EXPECT_EQ(k.f.TableLevel(), k.table) << k.f.message;
        EXPECT_EQ(k.f.Warning(), k.warning) << k.f.message;
    }
    // Six failures, two of them warnings, leave 4 errors; rejected rows are failures 0 and 2.
    EXPECT_EQ(log.Errors(), 4);
    EXPECT_EQ(log.Warnings(), 2);
    EXPECT_EQ(log.Rejected(), 2);

    std::vector<std::string> odd = kLog;
    // Index 4 falls just before the 2.1 heading, after task 1's blank line, so the line belongs to
    // no failure.
    odd.insert(odd.begin() + 4, "uma linha solta");
    EXPECT_EQ(ParseLog(odd).stray, std::vector<std::string>{"uma linha solta"});
}

// Emp's log rejects keys 7 and 2, so 3 origin rows balance 1 kept plus 2 refused. With 4, one row
// is unaccounted; with 2 kept, 2 plus 2 exceeds 3.
TEST(Kit, AccountingCatchesARowLostUnsaid) {
    const ParsedLog log = ParseLog(kLog);
    const struct {
        const char* name;
        Counts origin, destination;
        bool cutLast;
        int failures;
    } cases[] = {
        {"two rows of Emp named, one kept", {{"EMP", 3}}, {{"EMP", 1}}, false, 0},
        {"a row of Emp lost unsaid", {{"EMP", 4}}, {{"EMP", 1}}, false, 1},
        {"a row of Emp more than the origin's", {{"EMP", 3}}, {{"EMP", 2}}, false, 1},
        {"Cli failed as a table, none copied", {{"EMP", 3}, {"CLI", 5}}, {{"EMP", 1}}, false, 0},
        {"rows of a table whose task never started", {{"EMP", 3}, {"FORN", 2}}, {{"EMP", 1}, {"FORN", 2}}, false, 1},
        {"rows of the table whose copy was cut off", {{"EMP", 3}, {"RELCLIPRODNUTR", 2}},
         {{"EMP", 1}, {"RELCLIPRODNUTR", 1}}, true, 1},
    };
    // Each case expects 0 or 1 intercepted failure from the accounting check.
    for (const auto& c : cases)
        EXPECT_EQ(FailuresOf([&] { ExpectRowsAccounted(log, c.origin, c.destination, c.cutLast); }), c.failures)
            << c.name;
}

TEST(Kit, TheDumpSeesAnyChangeOfTheOrigin) {
    testdb::TempDir dir;
    const std::string file = dir.File("o.fdb");
    testdb::CreateDatabase(file,
                           "CREATE TABLE T (ID INTEGER, NOME VARCHAR(10), OBS BLOB SUB_TYPE TEXT);\n"
                           "INSERT INTO T VALUES (1, 'um', 'abcdef');\n"
                           "INSERT INTO T VALUES (2, NULL, NULL);\n");
    const std::string before = Dump(file);
    // Dumping twice gives the same text, so the dump neither varies nor changes the file.
    EXPECT_EQ(Dump(file), before) << "the same database dumps the same";
    // Each change is small: one letter's case, a blob's last byte, NULL against an empty string, a
    // deleted row, a new column.
    const char* changes[] = {
        "UPDATE T SET NOME = 'uM' WHERE ID = 1",
        "UPDATE T SET OBS = 'abcdeF' WHERE ID = 1",
        "UPDATE T SET NOME = '' WHERE ID = 2",
        "DELETE FROM T WHERE ID = 2",
        "ALTER TABLE T ADD EXTRA INTEGER",
    };
    for (const char* change : changes) {
        // A fresh folder per change keeps changes from stacking, and copy_file needs the target to
        // be absent.
        testdb::TempDir other;
        const std::string copy = other.File("o.fdb");
        std::filesystem::copy_file(file, copy);
        Isql(copy, std::string(change) + ";");
        EXPECT_NE(Dump(copy), before) << change;
    }
}

TEST(Kit, TheLogFileOfLinesIsWindows1252WithCrLf) {
    // The literals are split because \x escapes take every following hex digit, so 'd' or 'e'
    // would be swallowed. Each multibyte letter becomes one byte, and every newline becomes CR LF.
    EXPECT_EQ(AsLogFile("Conclu\xC3\xAD" "do\n\nSolu\xC3\xA7\xC3\xB5" "es \xE2\x82\xAC\n"),
              "Conclu\xED" "do\r\n\r\nSolu\xE7\xF5" "es \x80\r\n");
    EXPECT_EQ(Win1252Letters().substr(0, 3), " !\"");
    // The euro is searched as its UTF-8 bytes, so the letters come back as UTF-8.
    EXPECT_NE(Win1252Letters().find("\xE2\x82\xAC"), std::string::npos) << "the euro sign, byte 0x80";
}

}  // namespace
