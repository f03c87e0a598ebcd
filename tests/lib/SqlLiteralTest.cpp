// Values written as SQL literals: the text of each literal, and the value the
// engine reads back when its own tool runs them in a Windows-1252 script, which
// must be the very value that was written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>

#include "Isql.h"
#include "Shell.h"
#include "TempDir.h"
#include "dbx/TField.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/SqlLiteral.h"

using namespace dbx;

namespace {

// One row of the round trip: the column type the value is stored in, the value, and the exact
// literal text it must be written as.
struct LiteralCase {
    const char* declaration;
    Variant value;
    const char* literal;
};

// Case i gets its own table Ti in the round-trip test, so the order here decides the table names
// but no case depends on another.
const LiteralCase kCases[] = {
    {"VARCHAR(40)", Variant::Str("O'Brien disse ''oi''"), "'O''Brien disse ''''oi'''''"},
    {"VARCHAR(40)", Variant::Str("S\xE3o Jo\xE3o, a\xE7\xFA" "car \x80 5"), "'S\xE3o Jo\xE3o, a\xE7\xFA" "car \x80 5'"},
    {"VARCHAR(40)", Variant::Str(""), "''"},
    {"VARCHAR(40)", Variant::Str("linha 1\r\nlinha\t2"), "x'6C696E686120310D0A6C696E68610932'"},
    {"CHAR(4)", Variant::Str("ab  "), "'ab  '"},
    {"INTEGER", Variant::Int(-2147483647 - 1), "-2147483648"},
    {"BIGINT", Variant::Int(INT64_MAX), "9223372036854775807"},
    {"NUMERIC(18,4)", Variant::Int(123456789012345678LL, 4), "12345678901234.5678"},
    {"NUMERIC(15,2)", Variant::Int(-5, 2), "-0.05"},
    {"NUMERIC(9,3)", Variant::Int(0, 3), "0.000"},
    {"DOUBLE PRECISION", Variant::Dbl(0.1), "1.0E-01"},
    {"DOUBLE PRECISION", Variant::Dbl(1.0 / 3.0), "3.333333333333333E-01"},
    {"DOUBLE PRECISION", Variant::Dbl(-123456789.0), "-1.23456789E+08"},
    {"DOUBLE PRECISION", Variant::Dbl(DBL_MAX), "1.7976931348623157E+308"},
    {"DOUBLE PRECISION", Variant::Dbl(1e-307), "1.0E-307"},
    {"DOUBLE PRECISION", Variant::Dbl(-1.2345678901234567e-5), "-1.2345678901234568E-05"},
    {"DOUBLE PRECISION", Variant::Dbl(0.0), "0.0E+00"},
    {"DATE", Variant::Date(EncodeDate(2024, 2, 29)), "DATE '2024-02-29'"},
    {"DATE", Variant::Date(EncodeDate(1, 1, 1)), "DATE '0001-01-01'"},
    {"TIME", Variant::Time(EncodeTime(23, 59, 58, 1234)), "TIME '23:59:58.1234'"},
    {"TIMESTAMP", Variant::Stamp({EncodeDate(1999, 12, 31), EncodeTime(8, 30, 0, 1)}),
     "TIMESTAMP '1999-12-31 08:30:00.0001'"},
    {"TIMESTAMP", Variant::Stamp({EncodeDate(2026, 12, 13), 0}), "TIMESTAMP '2026-12-13 00:00:00'"},
    {"BOOLEAN", Variant::Bool(true), "TRUE"},
    {"BOOLEAN", Variant::Bool(false), "FALSE"},
    {"INTEGER", Variant(), "NULL"},
    {"BLOB SUB_TYPE TEXT", Variant::Str("Ra\xE7\xE3o 'extra'"), "'Ra\xE7\xE3o ''extra'''"},
    {"BLOB SUB_TYPE TEXT", Variant::Str("a\xE7\xFA" "car\r\nlinha 2"), "x'61E7FA6361720D0A6C696E68612032'"},
    {"BLOB SUB_TYPE BINARY", Variant::Bytes(std::string("\0\x01\xFF", 3)), "x'0001FF'"},
};

TEST(SqlLiteral, EachKindIsWrittenAsTheEngineReadsIt) {
    for (const LiteralCase& c : kCases) {
        // An empty optional means the value was refused; every case here must produce a literal.
        const std::optional<std::string> lit = SqlLiteral(c.value);
        ASSERT_TRUE(lit) << c.literal;
        EXPECT_EQ(*lit, c.literal);
    }
}

TEST(SqlLiteral, ValuesNoLiteralCanHoldAreRefused) {
    // Non-finite doubles have no literal form, so these come back empty.
    EXPECT_FALSE(SqlLiteral(Variant::Dbl(NAN)));
    EXPECT_FALSE(SqlLiteral(Variant::Dbl(INFINITY)));
    EXPECT_FALSE(SqlLiteral(Variant::Dbl(DBL_MIN)));
    EXPECT_FALSE(SqlLiteral(Variant::Dbl(-5e-324)));
    // Exactly kMaxLiteralBytes is accepted and one more byte is refused, which pins the limit as
    // inclusive.
    EXPECT_FALSE(SqlLiteral(Variant::Str(std::string(kMaxLiteralBytes + 1, 'a'))));
    EXPECT_TRUE(SqlLiteral(Variant::Str(std::string(kMaxLiteralBytes, 'a'))));
    // A hex literal takes two characters a byte.
    EXPECT_FALSE(SqlLiteral(Variant::Bytes(std::string(kMaxLiteralBytes / 2 + 1, '\0'))));
    // A line break sends a string to the hex form, so kMaxLiteralBytes / 2 + 1 bytes need
    // kMaxLiteralBytes + 2 hex digits, just over the limit.
    EXPECT_FALSE(SqlLiteral(Variant::Str(std::string(kMaxLiteralBytes / 2, '\n') + "x")));
}

TEST(SqlLiteral, Identifiers) {
    EXPECT_EQ(SqlIdentifier("PROD_ID"), "PROD_ID");
    EXPECT_EQ(SqlIdentifier("RDB$X1"), "RDB$X1");
    // Names outside the unquoted form, such as mixed case, a leading digit or an embedded quote,
    // are double-quoted, and inner quotes are doubled.
    EXPECT_EQ(SqlIdentifier("Prod_Id"), "\"Prod_Id\"");
    EXPECT_EQ(SqlIdentifier("A \"B\""), "\"A \"\"B\"\"\"");
    EXPECT_EQ(SqlIdentifier("1A"), "\"1A\"");
}

// The literals in a script of the engine's own tool, in Windows-1252 as the
// file of refused rows is; each value read back through the data layer.
TEST(SqlLiteral, TheEnginesToolReadsEveryLiteralBackExactly) {
    testdb::TempDir dir;
    const std::string db = dir.File("literais.fdb");
    std::string ddl;
    const size_t n = std::size(kCases);
    // One single-column table per case keeps each value alone, so reading Ti back gives exactly
    // case i's value.
    for (size_t i = 0; i < n; ++i)
        ddl += "CREATE TABLE T" + std::to_string(i) + " (V " + kCases[i].declaration + ");\n";
    testdb::CreateDatabase(db, ddl);

    std::string script;
    for (size_t i = 0; i < n; ++i)
        script += "INSERT INTO T" + std::to_string(i) + " (V) VALUES (" + *SqlLiteral(kCases[i].value) + ");\r\n";
    script += "COMMIT;\r\n";
    const std::string file = dir.File("literais.sql");
    // Written in binary so the single-byte characters and the CR LF endings reach the tool
    // unchanged.
    std::ofstream(file, std::ios::binary) << script;
    // With bail off, every statement runs even after an error, so any failure shows up in the
    // output instead of stopping the script.
    const testdb::IsqlOutput r = testdb::IsqlFile(db, file, "WIN1252", /*bail=*/false);
    ASSERT_EQ(r.status, 0) << r.output;
    // Empty output means no INSERT and no COMMIT produced an error message.
    EXPECT_EQ(r.output, "");

    TSQLConnection conn;
    conn.Params.SetValues("Database", db);
    conn.Params.SetValues("User_Name", "SYSDBA");
    // The connection is opened implicitly by the first query, and each query is closed before the
    // next table is read.
    for (size_t i = 0; i < n; ++i) {
        TSQLQuery q;
        q.SQLConnection = &conn;
        q.SetSQL("select V from T" + std::to_string(i));
        q.Open();
        // Each table received exactly one INSERT, so its only row must be present.
        ASSERT_FALSE(q.Eof()) << kCases[i].literal;
        const Variant back = q.Fields(0)->AsVariant();
        const Variant& sent = kCases[i].value;
        // For doubles, memcmp compares raw bytes, which separates values that == treats as equal,
        // such as 0.0 and -0.0, so the shortest digits must round-trip exactly.
        if (sent.Kind() == VarKind::Double) {
            // Bit for bit: the shortest digits must read back to the same double.
            const double a = sent.DblValue(), b = back.DblValue();
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << kCases[i].literal << " read back as " << back.ToString();
        } else {
            // Other kinds rely on Variant equality, which also covers the NULL case.
            EXPECT_EQ(back, sent) << kCases[i].literal << " read back as " << back.ToString();
        }
        q.Close();
    }
}

}  // namespace
