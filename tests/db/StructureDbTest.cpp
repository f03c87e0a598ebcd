// The built structure database (Calvorinde_Limpo.fdb) against the documented
// destination schema: tables, columns, keys, generators, triggers, OTM_IX.
#include "Catalog.h"
#include "ExpectedSchemas.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;
using namespace dbtest;

namespace {

// Each test works on its own copy of the built structure database, so inserts and new indexes do
// not reach the bundled file or other tests.
class StructureDb : public ::testing::Test {
protected:
    TempDir dir;
    fs::path db = dir.Copy(CONV_STRUCTURE_FDB);
};

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again; e.g. "'Cliente {n}'" with "1" gives "'Cliente 1'".
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(StructureDb, IsDialect3WithPageSize8192AndCharacterSetWin1252)
{
    // MON$DATABASE and RDB$DATABASE have one row each, so the cross join gives a single row of
    // dialect, page size and trimmed character set.
    EXPECT_EQ(queryValue(db, "SELECT m.MON$SQL_DIALECT || '|' || m.MON$PAGE_SIZE || '|'"
                             " || TRIM(d.RDB$CHARACTER_SET_NAME)"
                             " FROM MON$DATABASE m CROSS JOIN RDB$DATABASE d;"),
              "3|8192|WIN1252");
}

TEST_F(StructureDb, HoldsExactlyTheDestinationTables)
{
    std::vector<std::string> expected;
    for (const ExpectedTable& t : destinationTables())
        expected.push_back(upper(t.name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(userTables(db), expected);
}

TEST_F(StructureDb, HoldsNoRows)
{
    std::string script;
    for (const ExpectedTable& t : destinationTables())
        script += "SELECT '" + t.name + "=' || COUNT(*) FROM " + t.name + ";\n";
    for (const std::string& row : queryRows(db, script))
        EXPECT_EQ(row.substr(row.find('=')), "=0") << row;
}

TEST_F(StructureDb, DeclaresThePrimaryForeignAndUniqueKeys)
{
    std::vector<std::string> expected;
    for (const ExpectedTable& t : destinationTables()) {
        std::string columns;
        for (const std::string& c : t.primaryKey)
            columns += (columns.empty() ? "" : ",") + c;
        // Primary keys are described as "PRIMARY KEY TABLE(COLS)", foreign keys as "FOREIGN KEY
        // TABLE(COL) -> PARENT", and the one unique key is added by hand; after sorting, the list
        // must match constraintsOf in full.
        expected.push_back(upper("PRIMARY KEY " + t.name + "(" + columns + ")"));
    }
    for (const ExpectedForeignKey& fk : destinationForeignKeys())
        expected.push_back(upper("FOREIGN KEY " + fk.table + "(" + fk.column + ") -> " + fk.parent));
    expected.push_back("UNIQUE USR(USR_LOGIN)");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(constraintsOf(db), expected);
}

TEST_F(StructureDb, HasTheTenGeneratorsAtZero)
{
    std::vector<std::string> expected;
    // Each generator is named Gen_ plus its table, upper-cased, and must read 0 in the empty
    // database.
    for (const std::string& table : generatedKeyTables())
        expected.push_back(upper("Gen_" + table) + "=0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(generatorsOf(db), expected);
}

TEST_F(StructureDb, HasOneActiveBeforeInsertTriggerPerGeneratedKey)
{
    std::vector<std::string> expected;
    for (const std::string& table : generatedKeyTables())
        expected.push_back(upper(table) + "|before insert|active");
    std::sort(expected.begin(), expected.end());

    // A type of 1 means before insert; other types are printed as numbers so a mismatch shows what
    // was found, a null inactive flag counts as active, and system triggers are left out.
    std::vector<std::string> actual = queryRows(db,
        "SELECT TRIM(RDB$RELATION_NAME)"
        " || IIF(RDB$TRIGGER_TYPE = 1, '|before insert', '|type ' || RDB$TRIGGER_TYPE)"
        " || IIF(COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0, '|active', '|inactive')"
        " FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;");
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
}

// One row per table with a generated key: the other columns a valid insert needs.
// "{n}" keeps values of unique columns apart between the two inserts.
struct KeylessInsert {
    std::string table;
    // Comma-separated columns inserted beside the key.
    std::string columns;
    // Values for those columns, with {n} replaced by 1 or 2.
    std::string values;
};

// Cli, CliCont and Form put 1 into their parent key columns; the NULL-key insert of each table
// earlier in the list gets key 1 from its generator, so that parent row is inserted first.
const std::vector<KeylessInsert> keylessInserts = {
    {"Emp", "Emp_Nome", "'Empresa {n}'"},
    {"Cli", "Emp_Id, Cli_Nome, Cli_Prods_Moeda", "1, 'Cliente {n}', 1"},
    {"Forn", "Forn_Nome", "'Fornecedor {n}'"},
    {"GrpNutr", "GrpNutr_Nome", "'Grupo {n}'"},
    {"GrpProd", "GrpProd_Nome", "'Grupo {n}'"},
    {"Usr", "Usr_Login", "'usuario{n}'"},
    {"CliCont", "Cli_Id, CliCont_Nome", "1, 'Contato {n}'"},
    {"Prod", "Prod_Nome", "'Ração {n}'"},
    {"Nutr", "Nutr_Nome", "'Cálcio {n}'"},
    {"Form", "Cli_Id, Form_Nome, Form_Prods_Moeda", "1, 'Solução {n}', 1"},
};

TEST_F(StructureDb, TriggersTakeTheKeyFromTheGeneratorOnlyWhenItIsNull)
{
    // Every table with a generated key must have a row here, or its trigger would go untested.
    ASSERT_EQ(keylessInserts.size(), generatedKeyTables().size());
    std::string script;
    for (const KeylessInsert& row : keylessInserts) {
        const std::string key = row.table + "_Id";
        // The first insert passes a NULL key, which the trigger replaces with the generator's next
        // value, 1; the second passes 100, which must be kept without advancing the generator.
        script += "INSERT INTO " + row.table + " (" + key + ", " + row.columns + ") VALUES (NULL, "
                  + replaceAll(row.values, "{n}", "1") + ");\n";
        script += "INSERT INTO " + row.table + " (" + key + ", " + row.columns + ") VALUES (100, "
                  + replaceAll(row.values, "{n}", "2") + ");\n";
    }
    // The inserts are committed before the counts are read.
    script += "COMMIT;\n";
    for (const KeylessInsert& row : keylessInserts) {
        const std::string key = row.table + "_Id";
        // GEN_ID with step 0 reads the generator without advancing it, so every table must report
        // "keys 1,100 of 2, generator at 1".
        script += "SELECT '" + row.table + " keys ' || MIN(" + key + ") || ',' || MAX(" + key + ") || ' of '"
                  " || COUNT(*) || ', generator at ' || GEN_ID(Gen_" + row.table + ", 0) FROM " + row.table + ";\n";
    }
    std::vector<std::string> actual = queryRows(db, script);

    std::vector<std::string> expected;
    for (const KeylessInsert& row : keylessInserts)
        expected.push_back(row.table + " keys 1,100 of 2, generator at 1");
    EXPECT_EQ(actual, expected);
}

TEST_F(StructureDb, UsrAtivoDefaultsToT)
{
    // The insert leaves Usr_Ativo out, so the value read back is the column default; the insert
    // prints no line, leaving one row for queryValue.
    EXPECT_EQ(queryValue(db, "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (5, 'novo');\n"
                             "SELECT Usr_Ativo FROM Usr WHERE Usr_Id = 5;"),
              "T");
}

TEST_F(StructureDb, OtmIxIsTheOnlyProcedureAndTakesNoParameters)
{
    EXPECT_EQ(queryRows(db, "SELECT TRIM(RDB$PROCEDURE_NAME) || '|' || COALESCE(RDB$PROCEDURE_INPUTS, 0)"
                            " || '|' || COALESCE(RDB$PROCEDURE_OUTPUTS, 0)"
                            " FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;"),
              std::vector<std::string>{"OTM_IX|0|0"});
}

TEST_F(StructureDb, OtmIxRecomputesTheSelectivityOfEveryUserIndex)
{
    // An index with a name that only survives proper quoting, created while the
    // table is empty so that its selectivity starts at zero like the others.
    const std::string statistics =
        "SELECT TRIM(RDB$INDEX_NAME) || '=' || CAST(RDB$STATISTICS AS NUMERIC(9,4)) FROM RDB$INDICES"
        " WHERE RDB$SYSTEM_FLAG = 0 AND RDB$RELATION_NAME IN ('EMP', 'USR') ORDER BY 1;";
    // The index name holds a space and doubled quotes, so OTM_IX must quote names correctly; it is
    // created and committed before the inserts, so its selectivity stays at zero until OTM_IX
    // runs.
    std::vector<std::string> before = queryRows(db,
        "CREATE INDEX \"Ix emp \"\"nome\"\"\" ON Emp (Emp_Nome);\nCOMMIT;\n"
        "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (1, 'Alfa');\n"
        "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (2, 'Beta');\n"
        "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (3, 'Gama');\n"
        "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (4, 'Gama');\n"
        "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (1, 'a');\n"
        "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (2, 'b');\n"
        "COMMIT;\n" + statistics);
    // Before the procedure, every index of Emp and Usr still reads 0.0000 despite the new rows.
    EXPECT_EQ(before, (std::vector<std::string>{"Ix emp \"nome\"=0.0000", "PK_EMP=0.0000", "PK_USR=0.0000",
                                                "UQ_USR_LOGIN=0.0000"}));

    // Running OTM_IX and committing must update all four indexes, including the oddly named one,
    // in a single call.
    std::vector<std::string> after = queryRows(db, "EXECUTE PROCEDURE OTM_IX;\nCOMMIT;\n" + statistics);
    // Selectivity is 1 / distinct keys: four Emp ids, three Emp names, two Usr rows.
    EXPECT_EQ(after, (std::vector<std::string>{"Ix emp \"nome\"=0.3333", "PK_EMP=0.2500", "PK_USR=0.5000",
                                               "UQ_USR_LOGIN=0.5000"}));
}

class StructureColumns : public ::testing::TestWithParam<ExpectedTable> {};

TEST_P(StructureColumns, MatchNamesOrderTypesAndNullability)
{
    // Opens the bundled structure file directly rather than a copy.
    expectColumns(CONV_STRUCTURE_FDB, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Destination, StructureColumns, ::testing::ValuesIn(destinationTables()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
