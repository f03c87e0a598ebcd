// Rows read ahead on a thread of the query's own: the same rows, in the same
// order, with the same failure at the same place as when read one by one, and
// a query closed half-way leaves nothing running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Isql.h"
#include "TempDir.h"
#include "dbx/TDBXError.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"

using namespace dbx;

namespace {

constexpr int kRows = 5000;  // many chunks of rows, and more than the reader may hold ahead

class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("r.fdb");
        testdb::CreateDatabase(file,
                               "CREATE TABLE R (Id INTEGER, Nome VARCHAR(20), Obs BLOB SUB_TYPE TEXT);\n"
                               "SET TERM ^;\n"
                               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                               "  WHILE (I <= " + std::to_string(kRows) + ") DO BEGIN\n"
                               "    INSERT INTO R VALUES (:I, IIF(MOD(:I, 7) = 0, NULL, 'nome ' || :I), 'obs ' || :I);\n"
                               "    I = I + 1;\n"
                               "  END\n"
                               "END^\n"
                               "SET TERM ;^\n");
        conn.Params.SetValues("Database", file);
        conn.Params.SetValues("User_Name", "SYSDBA");
    }

    // Every row as "id|nome|obs" (the blob read while the reader goes on),
    // and the failure that ended the reading, if any.
    struct Reading {
        std::vector<std::string> rows;
        std::string failure;
    };
    Reading ReadAll(const std::string& sql, bool ahead) {
        Reading r;
        TSQLQuery q;
        q.SQLConnection = &conn;
        q.ReadAhead = ahead;
        q.SetSQL(sql);
        try {
            for (q.Open(); !q.Eof(); q.Next()) {
                std::string row;
                for (int i = 0; i < q.FieldCount(); ++i)
                    row += (i ? "|" : "") + (q.Fields(i)->IsNull() ? std::string("<null>") : q.Fields(i)->AsString());
                r.rows.push_back(row);
            }
        } catch (const TDBXError& e) {
            r.failure = e.Message();
        }
        q.Close();
        return r;
    }

    testdb::TempDir dir;
    std::string file;
    TSQLConnection conn;
};

TEST_F(ReadAhead, GivesTheSameRowsInTheSameOrder) {
    const std::string sql = "select Id, Nome, Obs from R order by Id";
    const Reading one = ReadAll(sql, false), ahead = ReadAll(sql, true);
    ASSERT_EQ(ahead.rows.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(ahead.failure, "");
    EXPECT_EQ(ahead.rows[0], "1|nome 1|obs 1");
    EXPECT_EQ(ahead.rows[6], "7|<null>|obs 7");
    EXPECT_EQ(ahead.rows[kRows - 1], "5000|nome 5000|obs 5000");
    EXPECT_EQ(ahead.rows, one.rows);
}

TEST_F(ReadAhead, AFailureComesAfterTheRowsReadBeforeIt) {
    // Evaluated row by row as the rows are fetched: the 3000th divides by zero.
    const std::string sql = "select Id, 100 / (Id - 3000) from R";
    const Reading one = ReadAll(sql, false), ahead = ReadAll(sql, true);
    EXPECT_EQ(ahead.rows.size(), 2999u);
    EXPECT_NE(ahead.failure.find("divide by zero"), std::string::npos) << ahead.failure;
    EXPECT_EQ(ahead.rows, one.rows);
    EXPECT_EQ(ahead.failure, one.failure);
}

TEST_F(ReadAhead, ClosingHalfWayStopsTheReading) {
    TSQLQuery q;
    q.SQLConnection = &conn;
    q.ReadAhead = true;
    q.SetSQL("select Id from R order by Id");
    q.Open();
    for (int i = 0; i < 10; ++i) q.Next();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 11);
    q.Close();
    // Nothing holds the table: it can be emptied and read again from the start.
    EXPECT_EQ(conn.ExecuteDirect("delete from R where Id > 100"), kRows - 100);
    q.Open();
    int n = 0;
    for (; !q.Eof(); q.Next()) ++n;
    EXPECT_EQ(n, 100);
    // Closing the connection closes a query still reading.
    q.Close();
    q.Open();
    conn.Close();
    EXPECT_FALSE(q.Active());
}

}  // namespace
