// Databases made the way customers' databases are: columns in other character
// sets, columns of types this layer does not handle, numbers at the edge of
// NUMERIC(18,4), numbers typed with a decimal comma, NOT NULL columns with a
// default, and values long enough to flood a message. Each fixture is built by
// the engine's own tool and read back through it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Isql.h"
#include "Shell.h"
#include "TempDir.h"
#include "dbx/OpenCheck.h"
#include "dbx/RowKey.h"
#include "dbx/TDBXError.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/NSimpleDS.h"

using namespace dbx;

namespace {

class CustomerData : public ::testing::Test {
protected:
    void Connect(TSQLConnection& c, const std::string& file) {
        c.Params.SetValues("Database", file);
        c.Params.SetValues("User_Name", "SYSDBA");
    }
    // The destination dataset of table `table` of `file`, open.
    void OpenDestination(const std::string& file, const std::string& table) {
        Connect(destConn, file);
        dest.Connection = &destConn;
        dest.DataSet()->CommandType = TSQLCommandType::ctTable;
        dest.DataSet()->CommandText = table;
        dest.Open();
    }
    // One value of the engine's own reading, through the engine's tool.
    std::string Value(const std::string& file, const std::string& select) {
        destConn.Close();
        origConn.Close();
        return testdb::IsqlValue(file, select);
    }

    testdb::TempDir dir;
    TSQLConnection origConn, destConn;
    TSQLQuery orig;
    TNSimpleDataSet dest;
};

// Texts of UTF8, ISO8859_1, NONE and WIN1252 columns (and UTF8 and ISO8859_1
// text blobs) reach a WIN1252 destination as the same characters; a character
// that WIN1252 cannot hold is an error of that value alone.
TEST_F(CustomerData, TextsOfEveryCharacterSetArriveAsTheSameCharacters) {
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.fdb");
    const char* columns =
        "(ID INTEGER NOT NULL PRIMARY KEY, U VARCHAR(20) CHARACTER SET UTF8, L VARCHAR(20) CHARACTER SET ISO8859_1,"
        " N VARCHAR(20) CHARACTER SET NONE, W VARCHAR(20) CHARACTER SET WIN1252, UC CHAR(8) CHARACTER SET UTF8,"
        " BU BLOB SUB_TYPE TEXT CHARACTER SET UTF8, BL BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1)";
    testdb::CreateDatabase(origin,
                           std::string("CREATE TABLE T ") + columns + ";\n" +
                               "INSERT INTO T VALUES (1, 'Ação €', 'Ação ü', x'41E7E36F2080', 'Ação €', 'ção€', "
                               "'Obs: ação € ß', 'Obs: ação ü');\n"
                               "INSERT INTO T VALUES (2, 'Ω ômega', 'ok', 'ok', 'ok', 'ok', 'Σ soma', 'ok');\n");
    // The destination: every text column in the database's WIN1252.
    testdb::CreateDatabase(destination,
                           "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, U VARCHAR(20), L VARCHAR(20),"
                           " N VARCHAR(20), W VARCHAR(20), UC CHAR(8), BU BLOB SUB_TYPE TEXT, BL BLOB SUB_TYPE TEXT);");
    Connect(origConn, origin);
    orig.SQLConnection = &origConn;
    orig.SetSQL("select * from T order by ID");
    orig.Open();
    ASSERT_TRUE(orig.FieldByName("U")->AsVariant().IsUtf8()) << "a UTF8 text reaches the program in UTF-8";
    EXPECT_EQ(orig.FieldByName("U")->AsString(), "Ação €");
    EXPECT_EQ(orig.FieldByName("L")->AsString(), "Ação ü");
    EXPECT_EQ(orig.FieldByName("BL")->AsString(), "Obs: ação ü");
    EXPECT_EQ(orig.FieldByName("N")->AsString(), "A\xE7\xE3o \x80") << "NONE: the stored bytes";

    OpenDestination(destination, "T");
    std::vector<std::string> failures;
    Variant scratch;
    while (!orig.Eof()) {
        dest.Insert();
        for (int i = 0; i < dest.FieldCount(); ++i) {
            TField* to = dest.Fields(i);
            try {
                to->AssignValue(*orig.FieldByName(to->FieldName()), scratch);
            } catch (const EConvertError& E) {
                failures.push_back(to->FieldName() + ": " + E.Message());
            }
        }
        dest.Post();
        orig.Next();
    }
    dest.ApplyUpdates(-1);
    dest.Close();
    orig.Close();

    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0],
              "U: Value 'Ω ômega' holds a character (Ω, U+03A9) that the character set WIN1252 of field 'U' cannot hold");
    EXPECT_EQ(failures[1].rfind("BU: Value 'Σ soma' holds a character (Σ, U+03A3)", 0), 0u) << failures[1];

    // The destination's bytes, in WIN1252.
    const auto octets = [&](const char* expr) {
        return Value(destination, std::string("SELECT CAST(") + expr +
                                      " AS VARCHAR(40) CHARACTER SET OCTETS) FROM T WHERE ID = 1");
    };
    EXPECT_EQ(octets("U"), "41E7E36F2080");
    EXPECT_EQ(octets("L"), "41E7E36F20FC");
    EXPECT_EQ(octets("N"), "41E7E36F2080");
    EXPECT_EQ(octets("W"), "41E7E36F2080");
    EXPECT_EQ(octets("UC"), "E7E36F8020202020");
    EXPECT_EQ(octets("CAST(BU AS VARCHAR(40) CHARACTER SET WIN1252)"), "4F62733A2061E7E36F208020DF");
    EXPECT_EQ(octets("CAST(BL AS VARCHAR(40) CHARACTER SET WIN1252)"), "4F62733A2061E7E36F20FC");
    // The row whose texts WIN1252 cannot hold is kept, without them.
    EXPECT_EQ(Value(destination, "SELECT COALESCE(U, 'null') || '|' || COALESCE(CAST(BU AS VARCHAR(10)), 'null') || '|' || L "
                                 "FROM T WHERE ID = 2"),
              "null|null|ok");
}

// A column of a type this layer does not handle (an ARRAY) gets no field, on
// the reading side and on the inserting side: the rest of the row works, and
// opening the table no longer ends in a release of a finished transaction.
TEST_F(CustomerData, AColumnOfAnUnsupportedTypeIsLeftOutAndTheRestWorks) {
    const std::string file = dir.File("array.fdb");
    testdb::CreateDatabase(file,
                           "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER[3], NOME VARCHAR(10));\n"
                           "INSERT INTO A (ID, NOME) VALUES (1, 'um');\n");
    Connect(origConn, file);
    orig.SQLConnection = &origConn;
    orig.SetSQL("select * from A");
    orig.Open();
    ASSERT_EQ(orig.FieldCount(), 2);
    EXPECT_EQ(orig.FieldByName("NOME")->AsString(), "um");
    ASSERT_EQ(orig.SkippedColumns().size(), 1u);
    EXPECT_EQ(orig.SkippedColumns()[0].Table, "A");
    EXPECT_EQ(orig.SkippedColumns()[0].Column, "V");
    EXPECT_EQ(orig.SkippedColumns()[0].Type, "ARRAY");
    orig.Close();
    origConn.Close();

    OpenDestination(file, "A");
    EXPECT_EQ(dest.FieldCount(), 2);
    ASSERT_EQ(dest.SkippedColumns().size(), 1u);
    dest.Insert();
    dest.FieldByName("ID")->SetAsInteger(2);
    dest.FieldByName("NOME")->SetAsString("dois");
    dest.Post();
    EXPECT_EQ(dest.ApplyUpdates(-1), 0);
    dest.Close();
    EXPECT_EQ(Value(file, "SELECT NOME FROM A WHERE ID = 2 AND V IS NULL"), "dois");
}

// A statement that fails while it runs leaves no statement and no transaction
// of its own behind: the connection's statements are as before, and it closes.
TEST_F(CustomerData, AFailedDirectExecutionLeavesNothingOpen) {
    const std::string file = dir.File("exec.fdb");
    testdb::CreateDatabase(file, "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY);\nINSERT INTO P VALUES (1);\n");
    Connect(destConn, file);
    const auto statements = [&] {
        TSQLQuery q;
        q.SQLConnection = &destConn;
        q.SetSQL("select count(*) qt from mon$statements where mon$attachment_id = current_connection");
        q.Open();
        const int n = q.FieldByName("QT")->AsInteger();
        q.Close();
        return n;
    };
    const int before = statements();
    for (int i = 0; i < 20; ++i) EXPECT_THROW(destConn.ExecuteDirect("insert into P values (1)"), TDBXError);
    EXPECT_EQ(statements(), before);
    EXPECT_NO_THROW(destConn.Close()) << "no transaction was left open";
}

// A double into NUMERIC(18,4) is taken up to the largest scaled 64-bit integer
// and refused beyond it; NUMERIC(9,2) likewise within 32 bits.
TEST_F(CustomerData, DoublesIntoExactNumericsUpToTheScaledIntegersRange) {
    const std::string file = dir.File("num.fdb");
    testdb::CreateDatabase(file, "CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, N18 NUMERIC(18,4), N9 NUMERIC(9,2));");
    OpenDestination(file, "N");
    const struct {
        const char* column;
        double value;
        const char* stored;  // null: refused
    } cases[] = {
        {"N18", 9.21e14, "921000000000000.0000"},
        {"N18", 922337203685477.5, "922337203685477.5000"},
        {"N18", -922337203685477.5, "-922337203685477.5000"},
        {"N18", 922337203685477.625, nullptr},  // the double next above: past the integer's range
        {"N18", 1e15, nullptr},
        {"N18", -1e15, nullptr},
        {"N18", std::numeric_limits<double>::infinity(), nullptr},
        {"N18", std::nan(""), nullptr},
        {"N18", 0.00005, "0.0001"},
        {"N9", 21474836.47, "21474836.47"},
        {"N9", 21474836.48, nullptr},
    };
    int id = 0;
    for (const auto& c : cases) {
        dest.Insert();
        dest.FieldByName("ID")->SetAsInteger(++id);
        if (c.stored) {
            EXPECT_NO_THROW(dest.FieldByName(c.column)->SetAsVariant(Variant::Dbl(c.value))) << c.value;
        } else {
            EXPECT_THROW(dest.FieldByName(c.column)->SetAsVariant(Variant::Dbl(c.value)), ERangeError) << c.value;
        }
        dest.Post();
    }
    dest.ApplyUpdates(-1);
    dest.Close();
    id = 0;
    for (const auto& c : cases) {
        ++id;
        const std::string v = Value(file, std::string("SELECT COALESCE(CAST(") + c.column +
                                              " AS VARCHAR(30)), 'null') FROM N WHERE ID = " + std::to_string(id));
        EXPECT_EQ(v, c.stored ? c.stored : "null") << c.column << " " << c.value;
    }
}

// Numbers typed by people: a lone decimal comma is the decimal point; a comma
// with a point, or two commas, is no number.
TEST_F(CustomerData, ALoneDecimalCommaReadsAsTheDecimalPoint) {
    const std::string file = dir.File("comma.fdb");
    testdb::CreateDatabase(file, "CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, NUM NUMERIC(15,4), DBL DOUBLE PRECISION);");
    OpenDestination(file, "N");
    const struct {
        const char* text;
        const char* num;  // NUMERIC(15,4) read back; null: refused
        double dbl;
    } cases[] = {
        {"12,5", "12.5000", 12.5},
        {" -0,25 ", "-0.2500", -0.25},
        {"1234,5678", "1234.5678", 1234.5678},
        {"12.5", "12.5000", 12.5},
        {"1.234,5", nullptr, 0},
        {"1,234,5", nullptr, 0},
        {"12,5,", nullptr, 0},
        {"doze", nullptr, 0},
    };
    dest.Insert();
    for (const auto& c : cases) {
        TField* num = dest.FieldByName("NUM");
        TField* dbl = dest.FieldByName("DBL");
        if (c.num) {
            num->SetAsVariant(Variant::Str(c.text));
            EXPECT_EQ(num->AsString(), c.num) << c.text;
            dbl->SetAsVariant(Variant::Str(c.text));
            EXPECT_EQ(dbl->AsFloat(), c.dbl) << c.text;
        } else {
            EXPECT_THROW(num->SetAsVariant(Variant::Str(c.text)), EConvertError) << c.text;
            EXPECT_THROW(dbl->SetAsVariant(Variant::Str(c.text)), EConvertError) << c.text;
        }
    }
    dest.Cancel();
}

// A NOT NULL column with a default (its own or its domain's) may stay null in a
// new row: the insert leaves it out and the engine stores the default. Without
// a default the row is still refused.
TEST_F(CustomerData, ANotNullColumnWithADefaultTakesItWhenLeftNull) {
    const std::string file = dir.File("default.fdb");
    testdb::CreateDatabase(file,
                           "CREATE DOMAIN DM_FLAG AS CHAR(1) DEFAULT 'F' NOT NULL;\n"
                           "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, ATIVO CHAR(1) DEFAULT 'T' NOT NULL,"
                           " FIXA DM_FLAG, NIVEL SMALLINT DEFAULT 1 NOT NULL, NOME VARCHAR(10) NOT NULL);");
    OpenDestination(file, "D");
    dest.Insert();
    dest.FieldByName("ID")->SetAsInteger(1);
    dest.FieldByName("NOME")->SetAsString("um");
    EXPECT_NO_THROW(dest.Post());
    dest.Insert();
    dest.FieldByName("ID")->SetAsInteger(2);
    dest.FieldByName("NOME")->SetAsString("dois");
    dest.FieldByName("NIVEL")->SetAsInteger(3);
    dest.FieldByName("ATIVO")->SetAsString("F");
    EXPECT_NO_THROW(dest.Post());
    dest.Insert();
    dest.FieldByName("ID")->SetAsInteger(3);
    try {
        dest.Post();
        ADD_FAILURE() << "a NOT NULL column without a default refuses the row";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message(), "Field 'NOME' must have a value");
        dest.Cancel();
    }
    EXPECT_EQ(dest.ApplyUpdates(-1), 0);
    dest.Close();
    EXPECT_EQ(Value(file, "SELECT CAST(LIST(ID || ATIVO || FIXA || NIVEL, ',') AS VARCHAR(40)) FROM (SELECT * FROM D ORDER BY ID)"),
              "1TF1,2FF3");
}

// A row named by its key, every key column when the key has several; a long
// text key quoted short. A message quoting a long value stays short as well.
TEST_F(CustomerData, RowsAreNamedByTheirKeyAndLongValuesCutShort) {
    const std::string file = dir.File("key.fdb");
    testdb::CreateDatabase(file,
                           "CREATE TABLE K (A INTEGER NOT NULL, B VARCHAR(200) NOT NULL, C CHAR(5), "
                           "X VARCHAR(10), CONSTRAINT PK_K PRIMARY KEY (B, A));\n"
                           "CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(10));");
    OpenDestination(file, "K");
    EXPECT_EQ(dest.KeyFieldNames(), (std::vector<std::string>{"B", "A"}));
    dest.Insert();
    dest.FieldByName("A")->SetAsInteger(103);
    dest.FieldByName("B")->SetAsString("Grupo");
    EXPECT_EQ(RowKeyNote(dest, dest.KeyFieldNames()), "[B = 'Grupo', A = 103]");
    dest.FieldByName("B")->SetAsString(std::string(150, 'g'));
    EXPECT_EQ(RowKeyNote(dest, dest.KeyFieldNames()), "[B = '" + std::string(100, 'g') + "…' (150 characters), A = 103]");
    dest.FieldByName("A")->Clear();
    EXPECT_EQ(RowKeyNote(dest, {"A"}), "[A = null]");
    EXPECT_EQ(RowKeyNote(dest, {"NAO_EXISTE"}), "");
    try {
        dest.FieldByName("X")->SetAsString(std::string(40086, 'x'));
        ADD_FAILURE() << "too long";
    } catch (const ERangeError& E) {
        EXPECT_LT(E.Message().size(), 250u) << E.Message().substr(0, 300);
        EXPECT_NE(E.Message().find("…' (40086 characters) is too long for field 'X'"), std::string::npos)
            << E.Message().substr(0, 300);
    }
    dest.Cancel();
    dest.Close();

    // The refused row is the current one while the handler runs.
    OpenDestination(file, "S");
    std::vector<std::string> named;
    dest.OnReconcileError = [&](TSimpleDataSet* ds, EReconcileError&, TUpdateKind, TReconcileAction& A) {
        named.push_back(RowKeyNote(*ds, ds->KeyFieldNames()));
        A = TReconcileAction::raCancel;
    };
    for (int id : {7, 8, 7, 9, 8}) {
        dest.Insert();
        dest.FieldByName("ID")->SetAsInteger(id);
        dest.FieldByName("T")->SetAsString("linha " + std::to_string(id));
        dest.Post();
    }
    EXPECT_EQ(dest.ApplyUpdates(-1), 2);
    EXPECT_EQ(named, (std::vector<std::string>{"[ID = 7]", "[ID = 8]"}));
    dest.Close();
}

// Why a file does not open, by the engine and by the header page alone: the
// same answer for each kind of file a customer may bring.
TEST_F(CustomerData, FilesThatDoNotOpenAreToldApart) {
    const std::string good = dir.File("bom.fdb");
    testdb::CreateDatabase(good, "CREATE TABLE T (ID INTEGER);");
    const std::string bytes = testdb::ReadBytes(good);
    const auto write = [&](const std::string& name, const std::string& content) {
        const std::string file = dir.File(name);
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return file;
    };
    // On-disk structure 11 and 13: byte 18 of the header page holds its number.
    std::string older = bytes, newer = bytes;
    older[18] = 11;
    newer[18] = 13;
    const struct {
        const char* name;
        std::string file;
        TOpenProblem problem;
        int structure;
    } cases[] = {
        {"a database", good, TOpenProblem::None, 0},
        {"missing", dir.File("nao-existe.fdb"), TOpenProblem::Missing, 0},
        {"missing in a folder that does not exist", dir.File("pasta/nao-existe.fdb"), TOpenProblem::Missing, 0},
        {"empty", write("vazio.fdb", ""), TOpenProblem::NotADatabase, 0},
        {"text", write("texto.fdb", std::string(20000, 'x')), TOpenProblem::NotADatabase, 0},
        {"half a database", write("metade.fdb", bytes.substr(0, bytes.size() / 2)), TOpenProblem::NotADatabase, 0},
        {"older engine", write("antigo.fdb", older), TOpenProblem::OlderEngine, 11},
        {"newer engine", write("novo.fdb", newer), TOpenProblem::NewerEngine, 13},
    };
    for (const auto& c : cases) {
        const TOpenCheck engine = CheckDatabaseOpens(c.file, "SYSDBA", "");
        EXPECT_EQ(engine.Problem, c.problem) << c.name << ": " << engine.EngineMessage;
        EXPECT_EQ(engine.FoundStructure, c.structure) << c.name;
        if (std::string(c.name) == "half a database") continue;  // its header page is whole
        const TOpenCheck header = CheckDatabaseHeader(c.file);
        EXPECT_EQ(header.Problem, c.problem) << c.name;
        EXPECT_EQ(header.FoundStructure, c.structure) << c.name;
    }
}

}  // namespace
