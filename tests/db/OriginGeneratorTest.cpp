// bench/gen/generate_origin.sh at a small scale: the older product's schema,
// consistent keys, the documented proportions, the same rows on every run.
#include "Catalog.h"
#include "ExpectedSchemas.h"
#include "Query.h"
#include "OriginChecks.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using namespace dbtest;

namespace {

// Joins the environment assignments for the isql and gfix tools, the script path, the scale and
// the output path into one command, each word followed by a space; the scale alone goes unquoted,
// and the returned value is the status that testdb::Run stores.
int generate(const std::string& scale, const fs::path& out)
{
    std::string command;
    for (const std::string& word : {"ISQL_FB=" + ShellQuote(ISQL_FB), "GFIX=" + ShellQuote(GFIX),
                                    ShellQuote(CONV_GENERATE_ORIGIN), scale, ShellQuote(out.string())})
        command.append(word).append(" ");
    int status = -1;
    // Output and errors are discarded, so only the exit status tells the tests whether generation
    // worked.
    testdb::Run(command + ">/dev/null 2>&1", &status);
    return status;
}

// At scale 1 each main table gets 20,000 rows; 0.01 gives the 200 rows checked below while keeping
// the suite quick.
constexpr const char* scale = "0.01";

// The database is generated once for the whole suite and shared by every test; a failed generation
// is only recorded here and then reported by each test's SetUp.
class GeneratedOrigin : public ::testing::Test {
protected:
    // Generated once for the tests that run in the same process.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        db = dir->Path() / "origin.fdb";
        // The status is kept rather than asserted, so every test fails with the same message
        // instead of querying a file that may not exist.
        status = generate(scale, db);
    }
    static void TearDownTestSuite() { dir.reset(); }

    // ASSERT_EQ in SetUp stops the test body from running when generation failed.
    void SetUp() override { ASSERT_EQ(status, 0) << "generate_origin.sh failed"; }

    // Static inline members give one directory, path and status per suite, created in
    // SetUpTestSuite and released in TearDownTestSuite.
    static inline std::unique_ptr<TempDir> dir;
    static inline fs::path db;
    static inline int status = -1;
};

TEST_F(GeneratedOrigin, HasTheOlderProductsTablesAndColumns)
{
    std::vector<std::string> names;
    for (const ExpectedTable& t : originTables()) {
        names.push_back(upper(t.name));
        std::vector<std::string> expected;
        for (const ExpectedColumn& c : t.columns)
            expected.push_back(describe(c));
        // Columns are compared in order, one described string per expected column, so a missing,
        // extra, reordered or retyped column fails and names the table.
        EXPECT_EQ(columnsOf(db, t.name), expected) << t.name;
    }
    // Sorting makes the table comparison independent of the order in which originTables lists
    // them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(userTables(db), names);
}

TEST_F(GeneratedOrigin, EveryRowsParentsExist)
{
    // An empty list means that no destination foreign key is broken by any generated row.
    EXPECT_EQ(foreignKeyOrphans(db), std::vector<std::string>{});
}

TEST_F(GeneratedOrigin, LeavesNullsOnlyWhereTheConversionFillsThem)
{
    // Equality, not inclusion: a column the conversion fills must also hold nulls, and no other
    // required column may hold any.
    EXPECT_EQ(requiredColumnsWithNulls(db), filledByConversion());
}

// Rows per parent row, as the benchmark's proportions say.
struct Shape {
    const char* relation;
    const char* parent;
    int perParent;
};

TEST_F(GeneratedOrigin, RelationsHaveTheirShapeAndMainTablesFollowTheScale)
{
    const Shape shapes[] = {
        {"RelFormProdNutr", "Form", 50}, {"RelFormProd", "Form", 5}, {"RelFormNutr", "Form", 5},
        {"RelProdNutr", "Prod", 10},     {"RelCliProd", "Cli", 3},
    };
    for (const Shape& s : shapes) {
        // Each query compares the relation's row count with perParent times the parent's count;
        // RDB$DATABASE has one row, so one yes or no comes back, e.g. 200 Form rows need 10,000
        // RelFormProdNutr rows.
        EXPECT_EQ(queryValue(db, std::string("SELECT IIF((SELECT COUNT(*) FROM ") + s.relation + ") = "
                                     + std::to_string(s.perParent) + " * (SELECT COUNT(*) FROM " + s.parent
                                     + "), 'yes', 'no') FROM RDB$DATABASE;"),
                  "yes")
            << s.relation << " per " << s.parent;
    }
    // 20,000 of each at scale 1.
    for (const char* table : {"Prod", "Cli", "Form"})
        EXPECT_EQ(queryValue(db, std::string("SELECT COUNT(*) FROM ") + table + ";"), "200") << table;
}

TEST_F(GeneratedOrigin, HoldsAccentsBlobsAndExactDecimals)
{
    EXPECT_EQ(queryValue(db, "SELECT IIF(COUNT(*) > 0, 'yes', 'no') FROM Prod WHERE Prod_Obs IS NOT NULL;"), "yes");
    EXPECT_EQ(queryValue(db, "SELECT IIF(COUNT(*) > 0, 'yes', 'no') FROM Form WHERE Form_Obs IS NOT NULL;"), "yes");
    // One byte per accented letter: stored as WIN1252, not as UTF-8 bytes.
    EXPECT_EQ(queryValue(db, "SELECT IIF(COUNT(*) > 0, 'yes', 'no') FROM Cli WHERE Cli_Nome STARTING WITH 'Avícola'"
                             " AND OCTET_LENGTH(Cli_Nome) = CHAR_LENGTH(Cli_Nome);"),
              "yes");
    // Multiplying by 10000 and taking the last digit finds prices with a nonzero fourth decimal,
    // e.g. 12.3457 becomes 123457 and leaves 7.
    EXPECT_EQ(queryValue(db, "SELECT IIF(COUNT(*) > 0, 'yes', 'no') FROM Prod"
                             " WHERE MOD(CAST(Prod_Preco * 10000 AS BIGINT), 10) <> 0;"),
              "yes");
}

TEST_F(GeneratedOrigin, SameScaleGivesTheSameRows)
{
    // The second database goes into the same temporary directory, so it is removed with the first
    // at suite teardown.
    fs::path again = dir->Path() / "again.fdb";
    ASSERT_EQ(generate(scale, again), 0);
    // COALESCE keeps a null column from making the whole concatenation null, and blobs are cut to
    // their first 200 characters; rows are ordered by key so the two dumps line up.
    const std::string dump =
        "SELECT Prod_Id || '|' || Prod_Nome || '|' || COALESCE(Prod_Preco, '') || '|' || COALESCE(Prod_MS, '')"
        " || '|' || COALESCE(Prod_DtAlt, '') || '|' || COALESCE(SUBSTRING(Prod_Obs FROM 1 FOR 200), '') FROM Prod ORDER BY Prod_Id;\n"
        "SELECT Form_Id || '|' || Cli_Id || '|' || COALESCE(Form_Prods_Moeda, '') || '|' || COALESCE(Form_Custo, '')"
        " FROM Form ORDER BY Form_Id;\n"
        "SELECT Form_Id || '|' || Prod_Id || '|' || Nutr_Id || '|' || COALESCE(RelFormProdNutr_Valor, '')"
        " FROM RelFormProdNutr ORDER BY 1;\n";
    std::vector<std::string> first = queryRows(db, dump);
    // About 10,400 lines are expected (200 Prod, 200 Form and 10,000 RelFormProdNutr rows), so
    // this guards against comparing two dumps that are empty or cut short.
    EXPECT_GT(first.size(), 10000u);
    EXPECT_EQ(queryRows(again, dump), first);
}

}  // namespace
