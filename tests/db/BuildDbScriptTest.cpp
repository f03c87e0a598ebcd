// db/build_db.sh: the build must stop on any SQL error and never leave a file
// that looks finished; paths with quotes must reach CREATE DATABASE intact.
#include "Query.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dbtest;

namespace {

// The first script of every case: it declares a WIN1252 database named by the @DB_FILE@
// placeholder, and a table T whose Nome takes at most 20 characters, which the TextTooLong case
// overflows with 33.
const char* const header =
    "SET NAMES UTF8;\n"
    "CREATE DATABASE '@DB_FILE@' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n"
    "CREATE TABLE T (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(20));\n";

// One run of the build script; its database is always <temp>/<folder>/out.fdb, and the folder is
// never created here, so a success also needs the script to make it.
struct BuildCase {
    const char* name;
    const char* folder;   // under the temporary folder
    const char* second;   // a second script, or nullptr
    bool succeeds;
};

// Lets gtest name a failing parameter by its case name rather than dumping its bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class BuildDbScript : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildDbScript, BuildsOrFailsWithoutLeavingAFile)
{
    const BuildCase& c = GetParam();
    TempDir dir;
    fs::path first = dir.Path() / "first.sql";
    std::ofstream(first) << header;
    fs::path out = dir.Path() / c.folder / "out.fdb";
    // ISQL_FB=... is a shell assignment that sets the variable for the script's run only; every
    // word is shell-quoted so a folder such as "it's & co" reaches the script as one argument.
    std::vector<std::string> words = {"ISQL_FB=" + ShellQuote(ISQL_FB), ShellQuote(CONV_BUILD_DB_SCRIPT),
                                      ShellQuote(out.string()), ShellQuote(first.string())};
    if (c.second) {
        fs::path second = dir.Path() / "second.sql";
        std::ofstream(second) << c.second;
        words.push_back(ShellQuote(second.string()));
    }
    std::string command;
    for (const std::string& word : words)
        command.append(word).append(" ");
    command.append(">/dev/null 2>&1");

    int status = -1;
    testdb::Run(command, &status);
    // Success is judged by the exit status alone; all output is discarded, so a failing case
    // reports only the command.
    EXPECT_EQ(status == 0, c.succeeds) << command;
    EXPECT_EQ(fs::exists(out), c.succeeds);
    // Neither outcome may leave the .tmp file beside the target, and a failure must leave no
    // out.fdb either.
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    if (c.succeeds) {
        // T starts empty and each second script that succeeds inserts exactly one row, so the
        // count is 1 with one and 0 without.
        EXPECT_EQ(queryValue(out, "SELECT COUNT(*) FROM T;"), c.second ? "1" : "0");
    }
}

const BuildCase cases[] = {
    {"SchemaOnly", "plain", nullptr, true},
    {"WithRows", "plain", "INSERT INTO T VALUES (1, 'Ração');\nCOMMIT;\n", true},
    {"QuoteAndAmpersandInPath", "it's & co", "INSERT INTO T VALUES (1, 'x');\nCOMMIT;\n", true},
    {"FailedInsert", "plain", "INSERT INTO T VALUES ('um', 'x');\nCOMMIT;\n", false},
    {"DuplicateKey", "plain", "INSERT INTO T VALUES (1, 'a');\nINSERT INTO T VALUES (1, 'b');\nCOMMIT;\n", false},
    {"ErrorInsideBlock", "plain",
     "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN INSERT INTO T VALUES (1 / 0, 'x'); END^\nSET TERM ; ^\nCOMMIT;\n", false},
    {"TextTooLong", "plain", "INSERT INTO T VALUES (1, 'Conceição do Araguaia e arredores');\nCOMMIT;\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BuildDbScript, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
