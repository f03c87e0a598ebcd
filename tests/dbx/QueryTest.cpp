// Queries and connections: reading forward, lookup by name, engine failures.
#include <gtest/gtest.h>

#include "Isql.h"
#include "TempDir.h"
#include "dbx/TDBXError.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"

using namespace dbx;

namespace {

// The database name is not stored in Params up front. BeforeConnect writes it from `database` on
// each connect attempt, so a test can change the name between attempts, and connects counts the
// attempts.
class Query : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("q.fdb");
        // T holds two rows, the second with a null Nome; VAZIA has no rows.
        testdb::CreateDatabase(file, "CREATE TABLE T (Id INTEGER, Nome VARCHAR(10));\n"
                                     "INSERT INTO T VALUES (1, 'um');\nINSERT INTO T VALUES (2, NULL);\n"
                                     "CREATE TABLE VAZIA (X INTEGER);\n");
        conn.Params.SetValues("User_Name", "SYSDBA");
        conn.BeforeConnect = [this](TSQLConnection* c) {
            ++connects;
            c->Params.SetValues("Database", database);
        };
        q.SQLConnection = &conn;
        // The lambda reads `database` only when a connection is attempted, so setting it after the
        // lambda is enough.
        database = file;
    }
    testdb::TempDir dir;
    std::string file, database;
    int connects = 0;
    TSQLConnection conn;
    TSQLQuery q;
};

TEST_F(Query, ReadsForwardAndFindsFieldsWithoutRegardToCase) {
    q.SetSQL("select * from T order by Id");
    EXPECT_FALSE(conn.Connected());
    q.Open();
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(connects, 1);
    ASSERT_EQ(q.FieldCount(), 2);
    // The unquoted identifier Id comes back as "ID", the engine's upper case.
    EXPECT_EQ(q.Fields(0)->FieldName(), "ID");
    EXPECT_EQ(q.FindField("nome"), q.Fields(1));
    EXPECT_EQ(q.FindField("outro"), nullptr);
    EXPECT_THROW(q.FieldByName("outro"), EDatabaseError);
    EXPECT_THROW(q.SetSQL("select 1 from rdb$database"), Exception) << "text changes only while closed";
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "um");
    q.Next();
    EXPECT_TRUE(q.FieldByName("Nome")->IsNull());
    EXPECT_EQ(q.FieldByName("Id")->AsInteger(), 2);
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();
    q.SetSQL("select * from VAZIA");
    q.Open();
    EXPECT_TRUE(q.Eof()) << "an empty result is at its end at once";
}

// -204 is reported for the unknown table, -206 for the unknown column and -104 for the syntax
// error. After each failed Open the query stays inactive, so the next Close and SetSQL are
// allowed.
TEST_F(Query, EngineFailuresCarryTheSqlCode) {
    struct Case { const char* sql; const char* part; };
    const Case cases[] = {
        {"select * from NAO_EXISTE", "SQL error code = -204"},
        {"select NAO_EXISTE from T", "SQL error code = -206"},
        {"selec * from T", "SQL error code = -104"},
    };
    for (const Case& c : cases) {
        q.Close();
        q.SetSQL(c.sql);
        try {
            q.Open();
            ADD_FAILURE() << c.sql;
        } catch (const TDBXError& e) {
            EXPECT_STREQ(e.ClassName(), "TDBXError");
            EXPECT_NE(e.Message().find(c.part), std::string::npos) << e.Message();
        }
        EXPECT_FALSE(q.Active());
    }
}

TEST_F(Query, ConnectFailuresAreTriedAgainWithTheNameOfTheMoment) {
    database = dir.File("nao-existe.fdb");
    q.SetSQL("select count(*) qt from T");
    try {
        q.Open();
        FAIL() << "opened a file that does not exist";
    } catch (const TDBXError& e) {
        EXPECT_NE(e.Message().find("SQL error code = "), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(conn.Connected());
    // An empty name makes BeforeConnect remove the Database entry from Params instead of storing
    // an empty value.
    database = "";
    EXPECT_THROW(q.Open(), TDBXError);
    EXPECT_EQ(conn.Params.IndexOfName("Database"), -1) << "an empty name removes the entry";
    database = file;
    q.Open();
    EXPECT_EQ(q.FieldByName("qt")->AsInteger(), 2);
    // Three attempts, one for each Open: the missing file, the empty name and the real file.
    EXPECT_EQ(connects, 3);
}

TEST_F(Query, ExecuteDirectAndClosingWithAnOpenQuery) {
    // ExecuteDirect returns the number of rows affected, 1 here.
    EXPECT_EQ(conn.ExecuteDirect("insert into T values (3, 'tr\xEAs')"), 1);
    q.SetSQL("select max(Id) MaxId from T");
    q.Open();
    EXPECT_EQ(q.FieldByName("maxid")->AsInteger(), 3);
    conn.Close();  // the open query is closed with it
    EXPECT_FALSE(q.Active());
    conn.Close();  // closing a closed connection does nothing
    EXPECT_EQ(testdb::IsqlValue(file, "SELECT Nome FROM T WHERE Id = 3"), "três");
}

// The page cache asked for is the one the engine gives the database it opens,
// and it stays with that opening: the file keeps its own setting.
TEST_F(Query, ThePageCacheAskedForIsTheDatabasesWhileThisConnectionOpensIt) {
    // The query is opened and closed on each call, so pages() can be called again after the
    // connection is closed.
    const auto pages = [this] {
        q.SetSQL("select mon$page_buffers pb from mon$database");
        q.Open();
        const int n = q.FieldByName("PB")->AsInteger();
        q.Close();
        return n;
    };
    conn.Params.SetValues("PageBuffers", "3000");
    EXPECT_EQ(pages(), 3000);
    conn.Close();
    // With the setting emptied and the connection reopened, the engine must report another cache
    // size, which shows that 3000 held only for that opening and was not kept in the file.
    conn.Params.SetValues("PageBuffers", "");
    EXPECT_NE(pages(), 3000) << "the file took the setting for good";
}

}  // namespace
