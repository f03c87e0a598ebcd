// The two schemas as the product documents them, and the check of a built file against them.
#include "ExpectedSchemas.h"

#include "Catalog.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace dbtest {

namespace {

// Marks a column NOT NULL in the tables below; a column without it is nullable by default.
constexpr bool NN = true;

// Returned by value so originTables can edit its own copy; each entry is the name, the columns in
// DDL order, then the primary key columns in key order.
std::vector<ExpectedTable> makeDestination()
{
    return {
        {"Emp",
         {{"Emp_Id", "INTEGER", NN}, {"Emp_Nome", "VARCHAR(60)", NN}, {"Emp_CNPJ", "VARCHAR(18)"},
          {"Emp_Cidade", "VARCHAR(40)"}, {"Emp_UF", "CHAR(2)"}, {"Emp_DtCad", "DATE"}},
         {"Emp_Id"}},
        {"Cli",
         {{"Cli_Id", "INTEGER", NN}, {"Emp_Id", "INTEGER", NN}, {"Cli_Nome", "VARCHAR(60)", NN},
          {"Cli_Email", "VARCHAR(80)"}, {"Cli_Fone", "VARCHAR(20)"}, {"Cli_Prods_Moeda", "SMALLINT", NN},
          {"Cli_DtCad", "DATE"}},
         {"Cli_Id"}},
        {"Forn",
         {{"Forn_Id", "INTEGER", NN}, {"Emp_Id", "INTEGER"}, {"Forn_Nome", "VARCHAR(60)", NN},
          {"Forn_Fone", "VARCHAR(20)"}},
         {"Forn_Id"}},
        {"GrpNutr",
         {{"GrpNutr_Id", "INTEGER", NN}, {"GrpNutr_Nome", "VARCHAR(40)", NN}, {"GrpNutr_Ordem", "SMALLINT"}},
         {"GrpNutr_Id"}},
        {"GrpProd", {{"GrpProd_Id", "INTEGER", NN}, {"GrpProd_Nome", "VARCHAR(40)", NN}}, {"GrpProd_Id"}},
        {"Usr",
         {{"Usr_Id", "INTEGER", NN}, {"Usr_Login", "VARCHAR(20)", NN}, {"Usr_Nome", "VARCHAR(60)"},
          {"Usr_Ativo", "CHAR(1)"}},
         {"Usr_Id"}},
        {"CliCont",
         {{"CliCont_Id", "INTEGER", NN}, {"Cli_Id", "INTEGER", NN}, {"CliCont_Nome", "VARCHAR(60)", NN},
          {"CliCont_Fone", "VARCHAR(20)"}, {"CliCont_Email", "VARCHAR(80)"}},
         {"CliCont_Id"}},
        {"Prod",
         {{"Prod_Id", "INTEGER", NN}, {"GrpProd_Id", "INTEGER"}, {"Forn_Id", "INTEGER"},
          {"Prod_Nome", "VARCHAR(60)", NN}, {"Prod_Preco", "NUMERIC(15,4)"}, {"Prod_MS", "DOUBLE PRECISION"},
          {"Prod_Obs", "BLOB SUB_TYPE TEXT"}, {"Prod_DtAlt", "TIMESTAMP"}},
         {"Prod_Id"}},
        {"Nutr",
         {{"Nutr_Id", "INTEGER", NN}, {"GrpNutr_Id", "INTEGER"}, {"Nutr_Nome", "VARCHAR(40)", NN},
          {"Nutr_Unid", "VARCHAR(10)"}, {"Nutr_Casas", "SMALLINT"}},
         {"Nutr_Id"}},
        {"IcpGrpProd",
         {{"GrpProd_Id1", "INTEGER", NN}, {"GrpProd_Id2", "INTEGER", NN}},
         {"GrpProd_Id1", "GrpProd_Id2"}},
        {"Form",
         {{"Form_Id", "INTEGER", NN}, {"Cli_Id", "INTEGER", NN}, {"Form_Nome", "VARCHAR(60)", NN},
          {"Form_Prods_Moeda", "SMALLINT", NN}, {"Form_Custo", "NUMERIC(18,4)"}, {"Form_Data", "TIMESTAMP"},
          {"Form_Obs", "BLOB SUB_TYPE TEXT"}},
         {"Form_Id"}},
        {"RelCliProd",
         {{"Cli_Id", "INTEGER", NN}, {"Prod_Id", "INTEGER", NN}, {"RelCliProd_Preco", "NUMERIC(15,4)"}},
         {"Cli_Id", "Prod_Id"}},
        {"RelProdNutr",
         {{"Prod_Id", "INTEGER", NN}, {"Nutr_Id", "INTEGER", NN}, {"RelProdNutr_Valor", "DOUBLE PRECISION"}},
         {"Prod_Id", "Nutr_Id"}},
        {"RelFormNutr",
         {{"Form_Id", "INTEGER", NN}, {"Nutr_Id", "INTEGER", NN}, {"RelFormNutr_Min", "DOUBLE PRECISION"},
          {"RelFormNutr_Max", "DOUBLE PRECISION"}, {"RelFormNutr_Valor", "DOUBLE PRECISION"}},
         {"Form_Id", "Nutr_Id"}},
        {"RelFormProd",
         {{"Form_Id", "INTEGER", NN}, {"Prod_Id", "INTEGER", NN}, {"RelFormProd_Min", "DOUBLE PRECISION"},
          {"RelFormProd_Max", "DOUBLE PRECISION"}, {"RelFormProd_Qtd", "DOUBLE PRECISION"},
          {"RelFormProd_RestrFixa", "CHAR(1)", NN}, {"RelFormProd_SolInt", "CHAR(1)", NN}},
         {"Form_Id", "Prod_Id"}},
        {"RelCliProdNutr",
         {{"Cli_Id", "INTEGER", NN}, {"Prod_Id", "INTEGER", NN}, {"Nutr_Id", "INTEGER", NN},
          {"RelCliProdNutr_Valor", "DOUBLE PRECISION"}},
         {"Cli_Id", "Prod_Id", "Nutr_Id"}},
        {"RelFormProdNutr",
         {{"Form_Id", "INTEGER", NN}, {"Prod_Id", "INTEGER", NN}, {"Nutr_Id", "INTEGER", NN},
          {"RelFormProdNutr_Valor", "DOUBLE PRECISION"}},
         {"Form_Id", "Prod_Id", "Nutr_Id"}},
    };
}

// Throws instead of returning a pointer, so a misspelled name in originTables' edits stops the run
// at once rather than editing nothing.
ExpectedTable& find(std::vector<ExpectedTable>& tables, const std::string& name)
{
    auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.name == name; });
    if (it == tables.end())
        throw std::logic_error("no table " + name);
    return *it;
}

// Returns an iterator so callers can erase the column or insert right after it, and throws as find
// does when the name is absent.
std::vector<ExpectedColumn>::iterator findColumn(ExpectedTable& table, const std::string& name)
{
    auto it = std::find_if(table.columns.begin(), table.columns.end(),
                           [&](const auto& c) { return c.name == name; });
    if (it == table.columns.end())
        throw std::logic_error("no column " + table.name + "." + name);
    return it;
}

}  // namespace

const std::vector<ExpectedTable>& destinationTables()
{
    // A function-local static, built once on first use and shared by every later call.
    static const std::vector<ExpectedTable> tables = makeDestination();
    return tables;
}

const std::vector<ExpectedForeignKey>& destinationForeignKeys()
{
    // Each key is one column pointing at its parent's one-column primary key; IcpGrpProd has two
    // keys to the same parent, GrpProd.
    static const std::vector<ExpectedForeignKey> keys = {
        {"Cli", "Emp_Id", "Emp", "Emp_Id"},
        {"Forn", "Emp_Id", "Emp", "Emp_Id"},
        {"CliCont", "Cli_Id", "Cli", "Cli_Id"},
        {"Prod", "GrpProd_Id", "GrpProd", "GrpProd_Id"},
        {"Prod", "Forn_Id", "Forn", "Forn_Id"},
        {"Nutr", "GrpNutr_Id", "GrpNutr", "GrpNutr_Id"},
        {"IcpGrpProd", "GrpProd_Id1", "GrpProd", "GrpProd_Id"},
        {"IcpGrpProd", "GrpProd_Id2", "GrpProd", "GrpProd_Id"},
        {"Form", "Cli_Id", "Cli", "Cli_Id"},
        {"RelCliProd", "Cli_Id", "Cli", "Cli_Id"},
        {"RelCliProd", "Prod_Id", "Prod", "Prod_Id"},
        {"RelProdNutr", "Prod_Id", "Prod", "Prod_Id"},
        {"RelProdNutr", "Nutr_Id", "Nutr", "Nutr_Id"},
        {"RelFormNutr", "Form_Id", "Form", "Form_Id"},
        {"RelFormNutr", "Nutr_Id", "Nutr", "Nutr_Id"},
        {"RelFormProd", "Form_Id", "Form", "Form_Id"},
        {"RelFormProd", "Prod_Id", "Prod", "Prod_Id"},
        {"RelCliProdNutr", "Cli_Id", "Cli", "Cli_Id"},
        {"RelCliProdNutr", "Prod_Id", "Prod", "Prod_Id"},
        {"RelCliProdNutr", "Nutr_Id", "Nutr", "Nutr_Id"},
        {"RelFormProdNutr", "Form_Id", "Form", "Form_Id"},
        {"RelFormProdNutr", "Prod_Id", "Prod", "Prod_Id"},
        {"RelFormProdNutr", "Nutr_Id", "Nutr", "Nutr_Id"},
    };
    return keys;
}

const std::vector<std::string>& generatedKeyTables()
{
    // The ten tables whose primary key is a single Id column; every table with a composite key,
    // the Rel* ones and IcpGrpProd, is left out.
    static const std::vector<std::string> tables = {"Emp", "Cli", "Forn", "GrpNutr", "GrpProd",
                                                    "Usr", "CliCont", "Prod", "Nutr", "Form"};
    return tables;
}

std::vector<ExpectedTable> originTables()
{
    // Each edit below looks its column up afresh, since erase and insert invalidate the iterators
    // an earlier lookup returned.
    std::vector<ExpectedTable> tables = makeDestination();

    ExpectedTable& cli = find(tables, "Cli");
    cli.columns.erase(findColumn(cli, "Cli_Prods_Moeda"));
    // Inserting at the found position plus one puts the column right after it: with
    // Cli_Prods_Moeda already gone, Cli ends ... Cli_Email, Cli_Fone, Cli_Fax, Cli_DtCad.
    cli.columns.insert(findColumn(cli, "Cli_Fone") + 1, {"Cli_Fax", "VARCHAR(20)"});

    ExpectedTable& form = find(tables, "Form");
    // The destination requires this column while the origin leaves it nullable;
    // RelFormProd_RestrFixa below is the other such case, and the two match filledByConversion.
    findColumn(form, "Form_Prods_Moeda")->notNull = false;

    ExpectedTable& prod = find(tables, "Prod");
    prod.columns.insert(findColumn(prod, "Prod_Nome") + 1, {"Prod_CodAntigo", "VARCHAR(10)"});

    ExpectedTable& relFormProd = find(tables, "RelFormProd");
    findColumn(relFormProd, "RelFormProd_RestrFixa")->notNull = false;
    relFormProd.columns.erase(findColumn(relFormProd, "RelFormProd_SolInt"));

    findColumn(find(tables, "Emp"), "Emp_UF")->type = "VARCHAR(2)";

    // The whole table is removed last, because erasing from tables would invalidate the references
    // cli, form, prod and relFormProd taken above.
    tables.erase(std::find_if(tables.begin(), tables.end(),
                              [](const auto& t) { return t.name == "RelCliProdNutr"; }));
    return tables;
}

void PrintTo(const ExpectedTable& table, std::ostream* os)
{
    *os << table.name;
}

std::string describe(const ExpectedColumn& column)
{
    // Upper-cases the whole line, type included, so {"Emp_Id", "INTEGER", NN} reads "EMP_ID
    // INTEGER NOT NULL", the form columnsOf builds from the catalog.
    return upper(column.name + " " + column.type + (column.notNull ? " NOT NULL" : ""));
}

void expectColumns(const std::string& database, const ExpectedTable& table)
{
    // The query runs on a copy in a temporary folder that is removed afterwards, never on the
    // given file.
    TempDir dir;
    const std::string db = dir.Copy(database);
    std::vector<std::string> expected;
    for (const ExpectedColumn& c : table.columns)
        expected.push_back(describe(c));
    // Comparing whole vectors means a missing, extra, retyped or reordered column each fails, and
    // the message shows both lists.
    EXPECT_EQ(columnsOf(db, table.name), expected);
}

}  // namespace dbtest
