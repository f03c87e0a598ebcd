// Every engine type: the field class it opens as, and its value after a round
// trip through a buffered insert, including null.
#include <gtest/gtest.h>

#include "Isql.h"
#include "TempDir.h"
#include "dbx/TDBXError.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/NSimpleDS.h"

using namespace dbx;

namespace {

// Each case is one column of table T, declared from column and declaration. The value read back
// can differ from the one assigned: CHAR(3) given "a" comes back padded as "a  ", NUMERIC(9,3)
// given the text "123456.789" comes back as the scaled integer 123456789 with scale 3, and
// DECIMAL(15,2) given the double 19.99 comes back as 1999 with scale 2.
struct TypeCase {
    const char* column;
    const char* declaration;
    const char* fieldClass;
    Variant value;      // assigned to the new row
    Variant expected;   // read back from the engine
};

// This one table drives the table's creation in SetUp and every test below, so a new entry adds a
// column as well as a case. The values sit at the edges: -32768 for SMALLINT, 2147483647 for
// INTEGER, a BIGINT past 32 bits and the leap day 2024-02-29.
const TypeCase kTypes[] = {
    {"C_SMALL", "SMALLINT", "TSmallintField", Variant::Int(-32768), Variant::Int(-32768)},
    {"C_INT", "INTEGER", "TIntegerField", Variant::Int(2147483647), Variant::Int(2147483647)},
    {"C_BIG", "BIGINT", "TLargeintField", Variant::Int(5000000000LL), Variant::Int(5000000000LL)},
    {"C_FLOAT", "FLOAT", "TFloatField", Variant::Dbl(0.5), Variant::Dbl(0.5)},
    {"C_DOUBLE", "DOUBLE PRECISION", "TFloatField", Variant::Dbl(0.1), Variant::Dbl(0.1)},
    {"C_NUM4", "NUMERIC(4,2)", "TFMTBCDField", Variant::Int(-1234, 2), Variant::Int(-1234, 2)},
    {"C_NUM9", "NUMERIC(9,3)", "TFMTBCDField", Variant::Str("123456.789"), Variant::Int(123456789, 3)},
    {"C_NUM18", "NUMERIC(18,4)", "TFMTBCDField", Variant::Int(123456789012345678LL, 4),
     Variant::Int(123456789012345678LL, 4)},
    {"C_DEC", "DECIMAL(15,2)", "TFMTBCDField", Variant::Dbl(19.99), Variant::Int(1999, 2)},
    {"C_CHAR", "CHAR(3)", "TStringField", Variant::Str("a"), Variant::Str("a  ")},
    {"C_VARCHAR", "VARCHAR(20)", "TStringField", Variant::Str("S\xE3o Jo\xE3o"), Variant::Str("S\xE3o Jo\xE3o")},
    {"C_DATE", "DATE", "TDateField", Variant::Str("2024-02-29"), Variant::Date(EncodeDate(2024, 2, 29))},
    {"C_TIME", "TIME", "TTimeField", Variant::Time(EncodeTime(23, 59, 58, 1234)),
     Variant::Time(EncodeTime(23, 59, 58, 1234))},
    {"C_STAMP", "TIMESTAMP", "TSQLTimeStampField", Variant::Str("1999-12-31 08:30:00"),
     Variant::Stamp({EncodeDate(1999, 12, 31), EncodeTime(8, 30, 0)})},
    {"C_BOOL", "BOOLEAN", "TBooleanField", Variant::Bool(true), Variant::Bool(true)},
    {"C_MEMO", "BLOB SUB_TYPE TEXT", "TMemoField", Variant::Str("a\xE7\xFA" "car\r\nlinha 2"),
     Variant::Str("a\xE7\xFA" "car\r\nlinha 2")},
    {"C_BLOB", "BLOB SUB_TYPE BINARY", "TBlobField", Variant::Bytes(std::string("\0\x01\xFF", 3)),
     Variant::Bytes(std::string("\0\x01\xFF", 3))},
};

class FieldTypes : public ::testing::Test {
protected:
    // Each test gets a fresh database in its own temporary folder. SetUp only prepares the dataset
    // and its connection: each test opens ds itself, and the connection opens with it.
    void SetUp() override {
        file = dir.File("types.fdb");
        // ID is the only NOT NULL column, so every column of kTypes is nullable, which the first
        // test checks through Required.
        std::string cols = "ID INTEGER NOT NULL PRIMARY KEY";
        for (const TypeCase& c : kTypes) cols += std::string(", ") + c.column + " " + c.declaration;
        testdb::CreateDatabase(file, "CREATE TABLE T (" + cols + ");");
        conn.Params.SetValues("Database", file);
        conn.Params.SetValues("User_Name", "SYSDBA");
        ds.Connection = &conn;
        ds.DataSet()->CommandType = TSQLCommandType::ctTable;
        ds.DataSet()->CommandText = "T";
    }
    testdb::TempDir dir;
    std::string file;
    TSQLConnection conn;
    TNSimpleDataSet ds;
};

TEST_F(FieldTypes, EachTypeOpensAsItsClassAndSurvivesARoundTrip) {
    ds.Open();
    for (const TypeCase& c : kTypes) {
        TField* f = ds.FieldByName(c.column);
        EXPECT_STREQ(f->ClassName(), c.fieldClass) << c.column;
        EXPECT_FALSE(f->Required()) << c.column;
    }
    // The lowercase "id" still finds the column ID, so lookup by name ignores case.
    EXPECT_TRUE(ds.FieldByName("id")->Required());

    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(1);
    for (const TypeCase& c : kTypes) ds.FieldByName(c.column)->SetAsVariant(c.value);
    ds.Post();
    // This second row sets only ID, so every other column must come back null.
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(2);
    ds.Post();
    // ApplyUpdates returns how many rows the engine refused (the key test gets 2 for two
    // duplicates), so 0 means both inserts were stored.
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    ds.Close();

    // Reading back through a plain query checks the field classes on the query side too, not only
    // in the buffered dataset.
    TSQLQuery q;
    q.SQLConnection = &conn;
    q.SetSQL("select * from T order by ID");
    q.Open();
    ASSERT_FALSE(q.Eof());
    for (const TypeCase& c : kTypes) {
        TField* f = q.FieldByName(c.column);
        EXPECT_STREQ(f->ClassName(), c.fieldClass) << c.column;
        EXPECT_EQ(f->AsVariant(), c.expected) << c.column << ": " << f->AsVariant().ToString();
    }
    q.Next();
    ASSERT_FALSE(q.Eof());
    for (const TypeCase& c : kTypes) EXPECT_TRUE(q.FieldByName(c.column)->IsNull()) << c.column;
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// The table already exists from SetUp. The engine's tool inserts row 7 before this connection
// opens, so the origin row is written outside this layer.
TEST_F(FieldTypes, ExactNumericCopiedBetweenDatabasesKeepsEveryDigit) {
    // Origin and destination of different layouts: NUMERIC(18,4) into NUMERIC(18,4)
    // through the general value, and CHAR/VARCHAR bytes of Windows-1252 unchanged.
    testdb::Isql(file, "INSERT INTO T (ID, C_NUM18, C_VARCHAR, C_MEMO) VALUES "
                       "(7, 12345678901234.5678, 'Conceição', 'Ração açúcar');");
    TSQLQuery q;
    q.SQLConnection = &conn;
    q.SetSQL("select ID, C_NUM18, C_VARCHAR, C_MEMO from T");
    q.Open();
    ds.Open();
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(8);
    // The values are copied through AsVariant, the general value, and not through a typed
    // accessor. 12345678901234.5678 has 18 significant digits, more than a double keeps, so a
    // detour through a double would change the stored number.
    for (const char* name : {"C_NUM18", "C_VARCHAR", "C_MEMO"})
        ds.FieldByName(name)->SetAsVariant(q.FieldByName(name)->AsVariant());
    ds.Post();
    q.Close();
    ds.ApplyUpdates(-1);
    ds.Close();
    // The connection is closed before the engine's tool reads the file.
    conn.Close();
    EXPECT_EQ(testdb::IsqlValue(file, "SELECT C_NUM18 FROM T WHERE ID = 8"), "12345678901234.5678");
    EXPECT_EQ(testdb::IsqlValue(file, "SELECT C_VARCHAR FROM T WHERE ID = 8"), "Conceição");
    EXPECT_EQ(testdb::IsqlValue(file, "SELECT COUNT(*) FROM T WHERE ID = 8 AND C_MEMO = 'Ração açúcar'"), "1");
}

// failureClass is compared with the exception's ClassName as text, and messagePart only has to
// appear somewhere in the message.
struct BadValue {
    const char* column;
    Variant value;
    const char* failureClass;
    const char* messagePart;
};

TEST_F(FieldTypes, ValuesAFieldCannotTakeFailWithAClearMessage) {
    // 70000 and 1e6 are outside SMALLINT, "400" is above the 99.99 of NUMERIC(4,2), 2023-02-30 is
    // no date, and "abcd" has four characters for a CHAR(3).
    const BadValue cases[] = {
        {"C_INT", Variant::Str("doze"), "EConvertError", "'doze' is not a valid integer value"},
        {"C_SMALL", Variant::Int(70000), "ERangeError", "The allowed range is -32768 to 32767"},
        {"C_SMALL", Variant::Dbl(1e6), "ERangeError", "C_SMALL"},
        {"C_NUM4", Variant::Str("400"), "ERangeError", "C_NUM4"},
        {"C_DOUBLE", Variant::Str("1,5x"), "EConvertError", "'1,5x'"},
        {"C_DATE", Variant::Str("2023-02-30"), "EConvertError", "not a valid date"},
        {"C_CHAR", Variant::Str("abcd"), "ERangeError", "too long"},
        {"C_BOOL", Variant::Str("talvez"), "EConvertError", "boolean"},
    };
    ds.Open();
    ds.Insert();
    // All cases run on the same new row, so each failure must leave its field as it found it.
    for (const BadValue& c : cases) {
        TField* f = ds.FieldByName(c.column);
        try {
            f->SetAsVariant(c.value);
            ADD_FAILURE() << c.column << " took " << c.value.ToString();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.failureClass) << c.column;
            EXPECT_NE(e.Message().find(c.messagePart), std::string::npos) << e.Message();
        }
        // Fields of a new row start null, so a refused value must leave the field null.
        EXPECT_TRUE(f->IsNull()) << c.column << " must keep what it held";
    }
}

// The missing ID is only noticed at Post, not when the other field is assigned.
TEST_F(FieldTypes, PostWithoutARequiredValueFails) {
    ds.Open();
    ds.Insert();
    ds.FieldByName("C_INT")->SetAsInteger(3);
    try {
        ds.Post();
        FAIL() << "posted a row without its key";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EDatabaseError");
        EXPECT_NE(e.Message().find("'ID' must have a value"), std::string::npos) << e.Message();
    }
    // Cancel drops the refused insert, so no change is left pending.
    ds.Cancel();
    EXPECT_EQ(ds.ChangeCount(), 0);
}

}  // namespace
