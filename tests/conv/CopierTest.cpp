// The table copier on small tables: batches, progress, and each level of failure.
#include <QProgressBar>

#include "ConvFixture.h"
#include "lib/FilenameEdit.h"
#include <QLabel>

namespace {

// The origin's T keeps QTD as text and has an extra SOBRA column, and SO_NA_ORIGEM exists only
// here; ENCHER writes N rows with ID and NOME taken from the counter, QTD equal to the counter and
// OBRIG set to 1, leaving SOBRA null.
const char* kOrigin =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), QTD VARCHAR(10), OBRIG INTEGER,"
    " SOBRA VARCHAR(5));\n"
    "CREATE TABLE SO_NA_ORIGEM (ID INTEGER);\n"
    "SET TERM ^;\n"
    "CREATE PROCEDURE ENCHER (N INTEGER) AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= N) DO BEGIN INSERT INTO T (ID, NOME, QTD, OBRIG) VALUES (:I, 'nome ' || :I, :I, 1); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n";

// The destination's T differs on purpose: QTD is an integer, so text that is not a number fails
// its conversion; OBRIG refuses nulls when a row is posted; NOME's UNIQUE rejects duplicates when
// the rows are applied; NOVA has no origin column. SO_NO_DESTINO exists only here.
const char* kDestination =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) UNIQUE, QTD INTEGER,"
    " OBRIG INTEGER NOT NULL, NOVA CHAR(1));\n"
    "CREATE TABLE SO_NO_DESTINO (ID INTEGER);\n";

struct CopyCase {
    const char* name;
    int rows;                // rows made by ENCHER
    const char* changes;     // SQL run on the origin after that
    const char* table;
    // A negative count skips the check of T's rows in the destination.
    int destinationRows;
    // The label and bar position the window shows after the copy; "Registro: anterior" means the
    // copy never touched the label.
    const char* label;
    int bar;
    int errors, warnings;
    std::vector<QString> lines;  // expected log lines, in order (prefix match)
};

class Copier : public ConvFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(Copier, CopiesAndReports) {
    const CopyCase& c = GetParam();
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.fdb");
    testdb::CreateDatabase(origin, kOrigin);
    testdb::Isql(origin, "EXECUTE PROCEDURE ENCHER " + std::to_string(c.rows) + ";\n" + c.changes);
    testdb::CreateDatabase(destination, kDestination);

    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    // Set first, so the cases that fail before any row is read can show the label left as it was.
    w.lblReg->setText("Registro: anterior");
    w.Run().ConvTable(c.table);
    // Whatever the outcome, ConvTable must leave both datasets closed and its transaction ended.
    EXPECT_FALSE(dtmConv->sdDestino.Active());
    EXPECT_FALSE(dtmConv->qryOrigem.Active());
    EXPECT_FALSE(dtmConv->sqlConnDestino.InTransaction()) << "no transaction is left open";
    Disconnect();

    EXPECT_EQ(w.lblReg->text(), c.label);
    EXPECT_EQ(w.pbReg->value(), c.bar);
    EXPECT_EQ(w.Run().Erro(), c.errors);
    EXPECT_EQ(w.Run().Aviso(), c.warnings);
    const QStringList log = w.LogLines();
    // The count is checked exactly, so an extra or a missing log line fails even when every
    // expected prefix is found.
    ASSERT_EQ(static_cast<size_t>(log.size()), c.lines.size()) << log.join("\n").toStdString();
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_TRUE(log[static_cast<int>(i)].startsWith(c.lines[i])) << log[static_cast<int>(i)].toStdString();
    if (c.destinationRows >= 0)
        EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM T"), std::to_string(c.destinationRows));
}

// Row counts of 50 and 51 sit on either side of the boundary the case names treat as one batch. In
// RowThatFailsToPost the bad rows 2 and 55 fall on both sides of it, so 58 of 60 rows arrive. A
// value QTD cannot take counts as an error, yet its row still arrives. A missing table is a
// warning when the origin lacks it and an error when the destination lacks it.
INSTANTIATE_TEST_SUITE_P(
    Edges, Copier,
    ::testing::Values(
        CopyCase{"Empty", 0, "", "T", 0, "Registro: 0/0", 0, 0, 0, {}},
        CopyCase{"OneBatch", 50, "", "T", 50, "Registro: 50/50", 50, 0, 0, {}},
        CopyCase{"OneBatchAndOneRow", 51, "", "T", 51, "Registro: 51/51", 51, 0, 0, {}},
        CopyCase{"ValueTheFieldCannotTake", 3, "UPDATE T SET QTD = 'abc' WHERE ID = 2;", "T", 3,
                 "Registro: 3/3", 3, 1, 0,
                 {"EConvertError: \"'abc' is not a valid integer value for field 'QTD'\" [QTD]"}},
        CopyCase{"RowThatFailsToPost", 60, "UPDATE T SET OBRIG = NULL WHERE ID IN (2, 55);", "T", 58,
                 "Registro: 60/60", 60, 2, 0,
                 {"EDatabaseError: \"Field 'OBRIG' must have a value\" ",
                  "EDatabaseError: \"Field 'OBRIG' must have a value\" "}},
        CopyCase{"RowRejectedAtApply", 3, "UPDATE T SET NOME = 'igual' WHERE ID IN (1, 3);", "T", 2,
                 "Registro: 3/3", 3, 1, 0,
                 {"EReconcileError: \"violation of PRIMARY or UNIQUE KEY constraint",
                  "-Problematic key value is (\"NOME\" = 'igual')", "SQL error code = -803\" "}},
        CopyCase{"OriginTableMissing", 0, "", "SO_NO_DESTINO", 0, "Registro: anterior", 0, 0, 1,
                 {"TDBXError: \"Dynamic SQL Error", "-SQL error code = -204", "-Table unknown", "-SO_NO_DESTINO",
                  "-At line"}},
        CopyCase{"DestinationTableMissing", 0, "", "SO_NA_ORIGEM", -1, "Registro: anterior", 0, 1, 0,
                 {"TDBXError: \"Dynamic SQL Error", "-SQL error code = -204", "-Table unknown", "-SO_NA_ORIGEM",
                  "-At line"}}),
    [](const ::testing::TestParamInfo<CopyCase>& i) { return std::string(i.param.name); });

TEST_F(ConvFixture, HooksRunAroundTheRows) {
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.fdb");
    testdb::CreateDatabase(origin, kOrigin);
    testdb::Isql(origin, "EXECUTE PROCEDURE ENCHER 3;");
    testdb::CreateDatabase(destination, kDestination);
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    int loops = 0, posts = 0;
    // Set by the first hook and used by the second, so the test relies on the first hook running
    // before any row's hook.
    dbx::TField* nova = nullptr;
    w.Run().ConvTable(
        "T", {}, [&] { ++loops; nova = dtmConv->sdDestino.FindField("NOVA"); },
        [&] {
            ++posts;
            nova->SetAsString(posts == 2 ? "X" : "Y");
        });
    Disconnect();
    // The first hook runs once for the table and the second once per row. The row given "X" is ID
    // 2, the second one ENCHER wrote, and the values the second hook sets reach the destination.
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM T WHERE NOVA = 'X' AND ID = 2"), "1");
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM T WHERE NOVA = 'Y'"), "2");
}

}  // namespace
