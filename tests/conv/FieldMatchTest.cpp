// Matching the columns of two datasets by name.
#include <gtest/gtest.h>

#include "Isql.h"
#include "TempDir.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/DBMisc.h"

using namespace dbx;

namespace {

class FieldMatch : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("m.fdb");
        // Quoted names keep their letter case, as the case rules need.
        testdb::CreateDatabase(file, "CREATE TABLE ORIG (\"A\" INTEGER, \"b\" INTEGER, \"C\" INTEGER);\n"
                                     "CREATE TABLE DEST (\"B\" INTEGER, \"c\" INTEGER, \"D\" INTEGER);\n"
                                     "CREATE TABLE TRES (\"c\" INTEGER, \"A\" INTEGER, \"b\" INTEGER);\n"
                                     "CREATE TABLE NADA (\"X\" INTEGER);\n"
                                     "CREATE TABLE BRANCO (\"Meu Campo\" INTEGER, \"A\" INTEGER);\n");
        conn.Params.SetValues("Database", file);
        conn.Params.SetValues("User_Name", "SYSDBA");
        a.SQLConnection = &conn;
        b.SQLConnection = &conn;
    }
    // Closes both queries first, so one fixture can compare several table pairs in turn, then
    // returns GetSameFieldNames's text for the pair.
    std::string Match(const char* t1, const char* t2, const std::vector<std::string>& ignore = {}) {
        a.Close();
        b.Close();
        a.SetSQL(std::string("select * from ") + t1);
        b.SetSQL(std::string("select * from ") + t2);
        a.Open();
        b.Open();
        return GetSameFieldNames(a, b, ignore);
    }
    testdb::TempDir dir;
    std::string file;
    TSQLConnection conn;
    TSQLQuery a, b;
};

TEST_F(FieldMatch, CommonNamesInTheFirstDatasetsOrderAndCase) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> ignore;
        const char* expected;
    };
    // Names match without regard to case, yet come out in the first dataset's order and spelling,
    // joined by ";". Each ignore entry is split at ";" and its parts are trimmed and compared
    // without case: "c ; A" leaves b, "a;;B" leaves C, and empty parts or unknown names drop
    // nothing. A name containing a space comes out in double quotes.
    const Case cases[] = {
        {"ORIG", "DEST", {}, "b;C"},
        {"ORIG", "TRES", {}, "A;b;C"},
        {"TRES", "ORIG", {}, "c;A;b"},
        {"ORIG", "NADA", {}, ""},
        {"ORIG", "TRES", {"c ; A"}, "b"},
        {"ORIG", "TRES", {"a;;B"}, "C"},
        {"ORIG", "TRES", {"Z;"}, "A;b;C"},
        {"ORIG", "TRES", {"A", "a", " A "}, "b;C"},
        {"ORIG", "TRES", {"", "b"}, "A;C"},
        {"BRANCO", "BRANCO", {}, "\"Meu Campo\";A"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // Brackets show where each ignore entry begins and ends in the failure message, blanks
        // included.
        for (const auto& s : c.ignore) joined += "[" + s + "]";
        EXPECT_EQ(Match(c.first, c.second, c.ignore), c.expected) << c.first << " x " << c.second << " " << joined;
    }
}

// The list's earlier entry "velho" is gone afterwards: this overload clears the list before adding
// the two common names.
TEST_F(FieldMatch, TheFirstOverloadFillsAClearedList) {
    TStringList s;
    s.Add("velho");
    a.SetSQL("select * from ORIG");
    b.SetSQL("select * from DEST");
    a.Open();
    b.Open();
    GetSameFieldNames(a, b, s);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s[0], "b");
    EXPECT_EQ(s[1], "C");
}

}  // namespace
