// The generator reset: a table's generator ends at its highest key, or at 1.
#include "ConvFixture.h"

namespace {

struct GenCase {
    const char* name;
    const char* schema;   // destination
    const char* rows;
    const char* expected;  // the generator's value afterwards; "" when it has none
    int logLines;          // failure lines written
};

class Generator : public ConvFixture, public ::testing::WithParamInterface<GenCase> {};

// The window has no origin. SetGenerator("Emp") works on Gen_Emp and the Emp_Id column in the
// destination alone, and each failure it meets is logged as one TDBXError line.
TEST_P(Generator, SetsTheGeneratorOfTheTable) {
    const GenCase& c = GetParam();
    const std::string destination = dir.File("destino.fdb");
    testdb::CreateDatabase(destination, c.schema);
    testdb::Isql(destination, c.rows);
    TfrmMain& w = Window({"", QString::fromStdString(destination)});
    w.Run().SetGenerator("Emp");
    Disconnect();
    const QStringList log = w.LogLines();
    int failures = 0;
    for (const QString& l : log)
        if (l.startsWith("TDBXError: ")) ++failures;
    EXPECT_EQ(failures, c.logLines) << log.join("\n").toStdString();
    // Each failure line counts as either an error or a warning, so their sum equals the number of
    // lines.
    EXPECT_EQ(w.Run().Erro() + w.Run().Aviso(), c.logLines);
    // An empty expected value means there is no generator to read.
    if (*c.expected)
        EXPECT_EQ(testdb::IsqlValue(destination, "SELECT GEN_ID(Gen_Emp, 0) FROM RDB$DATABASE"), c.expected);
}

const char* kTable = "CREATE TABLE Emp (Emp_Id INTEGER, Nome VARCHAR(10));\nCREATE GENERATOR Gen_Emp;\n";

// Keys at or below 1, or no keys at all, leave the generator at 1. When the key column is missing,
// the generator still ends at 1, replacing the 99 set earlier, and one failure is logged. A
// missing table and a missing generator give two failures. A BIGINT key above 2^31 shows the value
// is not cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Keys, Generator,
    ::testing::Values(
        GenCase{"HighestKey", kTable, "INSERT INTO Emp VALUES (3, 'a'); INSERT INTO Emp VALUES (57, 'b');"
                                      "INSERT INTO Emp VALUES (12, 'c');", "57", 0},
        GenCase{"EmptyTable", kTable, "", "1", 0},
        GenCase{"KeysNotAboveOne", kTable, "INSERT INTO Emp VALUES (1, 'a'); INSERT INTO Emp VALUES (0, 'b');"
                                           "INSERT INTO Emp VALUES (-5, 'c');", "1", 0},
        GenCase{"NegativeKeysOnly", kTable, "INSERT INTO Emp VALUES (-7, 'a');", "1", 0},
        GenCase{"KeyColumnMissing", "CREATE TABLE Emp (Codigo INTEGER);\nCREATE GENERATOR Gen_Emp;\n"
                                    "SET GENERATOR Gen_Emp TO 99;", "INSERT INTO Emp VALUES (40);", "1", 1},
        GenCase{"GeneratorMissing", "CREATE TABLE Emp (Emp_Id INTEGER);", "INSERT INTO Emp VALUES (40);", "", 1},
        GenCase{"TableAndGeneratorMissing", "CREATE TABLE Outra (X INTEGER);", "", "", 2},
        GenCase{"BigintKeyAbove2To31",
                "CREATE TABLE Emp (Emp_Id BIGINT);\nCREATE GENERATOR Gen_Emp;\n",
                "INSERT INTO Emp VALUES (5000000000); INSERT INTO Emp VALUES (7);", "5000000000", 0}),
    [](const ::testing::TestParamInfo<GenCase>& i) { return std::string(i.param.name); });

}  // namespace
