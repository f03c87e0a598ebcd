// The bundled sample origin (Exemplo_Ravelmont.fdb): the older product's schema,
// and rows that the destination accepts except for one orphan contact.
#include "Catalog.h"
#include "ExpectedSchemas.h"
#include "Query.h"
#include "OriginChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace dbtest;

namespace {

// Each test gets a fresh copy of the bundled sample, so statements run by a test never change the
// shared file; dir is declared before db so it exists when the copy is made.
class SampleOrigin : public ::testing::Test {
protected:
    TempDir dir;
    fs::path db = dir.Copy(CONV_SAMPLE_FDB);
};

TEST_F(SampleOrigin, HoldsTheOriginTablesWithoutRelCliProdNutr)
{
    std::vector<std::string> expected;
    for (const ExpectedTable& t : originTables())
        expected.push_back(upper(t.name));
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> actual = userTables(db);
    EXPECT_EQ(actual, expected);
    // This states the absence of RELCLIPRODNUTR on its own, so the check holds even if
    // originTables were to list that table.
    EXPECT_EQ(std::count(actual.begin(), actual.end(), "RELCLIPRODNUTR"), 0);
}

TEST_F(SampleOrigin, DeclaresPrimaryKeysOnlyAndNoGenerators)
{
    std::vector<std::string> expected;
    for (const ExpectedTable& t : originTables()) {
        std::string columns;
        for (const std::string& c : t.primaryKey)
            columns += (columns.empty() ? "" : ",") + c;
        // Builds one string per table, e.g. a Prod table keyed on Prod_Id gives "PRIMARY KEY
        // PROD(PROD_ID)"; matching the full list means the sample declares no foreign or unique
        // keys.
        expected.push_back(upper("PRIMARY KEY " + t.name + "(" + columns + ")"));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(constraintsOf(db), expected);
    // The origin has no generators, so the conversion must create every generator itself.
    EXPECT_EQ(generatorsOf(db), std::vector<std::string>{});
}

TEST_F(SampleOrigin, Holds51Products)
{
    EXPECT_EQ(queryValue(db, "SELECT COUNT(*) FROM Prod;"), "51");
}

TEST_F(SampleOrigin, OnlyOneContactBreaksADestinationForeignKey)
{
    // The single entry reads as one CliCont row whose Cli_Id has no parent in the destination's
    // sense; any other orphan or count fails.
    EXPECT_EQ(foreignKeyOrphans(db), std::vector<std::string>{"CliCont.Cli_Id=1"});
}

// The sample must give the conversion nulls to fill, and no others.
TEST_F(SampleOrigin, LeavesNullsOnlyWhereTheConversionFillsThem)
{
    EXPECT_EQ(requiredColumnsWithNulls(db), filledByConversion());
}

// Checks that must print "yes"; each names what a conversion test relies on.
struct Coverage {
    const char* what;
    const char* sql;
};

// Makes gtest print only the label of a parameter instead of its bytes.
void PrintTo(const Coverage& c, std::ostream* os) { *os << c.what; }

class SampleCoverage : public ::testing::TestWithParam<Coverage> {};

TEST_P(SampleCoverage, Holds)
{
    // Each parameter copies the sample again, so no check can see another check's changes.
    TempDir dir;
    fs::path db = dir.Copy(CONV_SAMPLE_FDB);
    EXPECT_EQ(queryValue(db, GetParam().sql), "yes") << GetParam().what;
}

// Each check must print exactly yes; LIST of DISTINCT values must equal the whole string, so a
// missing or extra value fails, and COALESCE maps nulls to -1 or '-' so they appear in the list.
const Coverage coverage[] = {
    {"UniqueLogins", "SELECT IIF(COUNT(*) = COUNT(DISTINCT Usr_Login), 'yes', 'no') FROM Usr;"},
    {"ProdsMoedaNullOneAndTwo",
     "SELECT IIF(LIST(DISTINCT COALESCE(Form_Prods_Moeda, -1)) = '-1,1,2', 'yes', 'no') FROM Form;"},
    {"RestrFixaNullTAndF",
     "SELECT IIF(LIST(DISTINCT COALESCE(RelFormProd_RestrFixa, '-')) = '-,F,T', 'yes', 'no') FROM RelFormProd;"},
    {"CostWithEighteenDigits",
     "SELECT IIF(COUNT(*) = 1, 'yes', 'no') FROM Form WHERE Form_Custo = 12345678901234.5678;"},
    {"AccentsStoredAsWin1252",
     "SELECT IIF(OCTET_LENGTH(Emp_Cidade) = 9, 'yes', 'no') FROM Emp WHERE Emp_Cidade = 'São Paulo';"},
    {"AccentedTextBlobs", "SELECT IIF(COUNT(*) >= 3, 'yes', 'no') FROM Prod WHERE Prod_Obs SIMILAR TO '%[çãéóíú]%';"},
    {"PricesWithFourDecimals",
     "SELECT IIF(COUNT(*) > 0, 'yes', 'no') FROM Prod WHERE MOD(CAST(Prod_Preco * 10000 AS BIGINT), 10) <> 0;"},
    {"RelationRowsInEveryRelation",
     "SELECT IIF((SELECT COUNT(*) FROM RelCliProd) > 0 AND (SELECT COUNT(*) FROM RelProdNutr) > 0"
     " AND (SELECT COUNT(*) FROM RelFormNutr) > 0 AND (SELECT COUNT(*) FROM RelFormProd) > 0"
     " AND (SELECT COUNT(*) FROM RelFormProdNutr) > 0, 'yes', 'no') FROM RDB$DATABASE;"},
};

// The label becomes the test name, so a failing check is reported under what it covers.
INSTANTIATE_TEST_SUITE_P(Sample, SampleCoverage, ::testing::ValuesIn(coverage),
                         [](const auto& info) { return std::string(info.param.what); });

// A generator reset that counts rows instead of reading the highest key would
// go unnoticed if the two were equal.
class SampleKeys : public ::testing::TestWithParam<std::string> {};

// The key column is the table name plus _Id; the check fails when there is a table with no gap
// above its row count.
TEST_P(SampleKeys, HighestKeyIsAboveTheRowCount)
{
    TempDir dir;
    fs::path db = dir.Copy(CONV_SAMPLE_FDB);
    const std::string table = GetParam();
    EXPECT_EQ(queryValue(db, "SELECT IIF(MAX(" + table + "_Id) > COUNT(*), 'yes', 'no') FROM " + table + ";"), "yes");
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleKeys, ::testing::ValuesIn(generatedKeyTables()),
                         [](const auto& info) { return info.param; });

class OriginColumns : public ::testing::TestWithParam<ExpectedTable> {};

TEST_P(OriginColumns, MatchTheOlderProduct)
{
    // Reads the bundled sample directly rather than a copy.
    expectColumns(CONV_SAMPLE_FDB, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Origin, OriginColumns, ::testing::ValuesIn(originTables()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
