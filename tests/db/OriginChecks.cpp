// Which rows of an origin the destination's keys and required columns would turn away.
#include "OriginChecks.h"

#include "ExpectedSchemas.h"
#include "Query.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace dbtest {

namespace {

// Returns null when the origin lacks the table, as with RelCliProdNutr, so callers skip it instead
// of failing.
const ExpectedTable* originTable(const std::vector<ExpectedTable>& tables, const std::string& name)
{
    auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.name == name; });
    return it == tables.end() ? nullptr : &*it;
}

bool hasColumn(const ExpectedTable& table, const std::string& column)
{
    return std::any_of(table.columns.begin(), table.columns.end(),
                       [&](const auto& c) { return c.name == column; });
}

// Rows "NAME=N" with N > 0.
template <typename Keep>
void keepNonZero(const std::vector<std::string>& rows, Keep keep)
{
    // A row "Prod.Forn_Id=2" is kept and split at its first '=' into the whole row and
    // "Prod.Forn_Id"; a row ending "=0", or one with no '=', is dropped.
    for (const std::string& row : rows) {
        size_t at = row.find('=');
        if (at != std::string::npos && row.substr(at) != "=0")
            keep(row, row.substr(0, at));
    }
}

}  // namespace

std::vector<std::string> foreignKeyOrphans(const fs::path& origin)
{
    const std::vector<ExpectedTable> tables = originTables();
    std::string script;
    // One count per destination foreign key whose child table exists in the origin: child rows
    // whose value matches no parent key, with nulls not counted as orphans.
    for (const ExpectedForeignKey& fk : destinationForeignKeys()) {
        if (!originTable(tables, fk.table))
            continue;
        script += "SELECT '" + fk.table + "." + fk.column + "=' || COUNT(*) FROM " + fk.table + " c"
                  " WHERE c." + fk.column + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + fk.parent
                  + " p WHERE p." + fk.parentKey + " = c." + fk.column + ");\n";
    }
    std::vector<std::string> orphans;
    keepNonZero(queryRows(origin, script), [&](const std::string& row, const std::string&) {
        orphans.push_back(row);
    });
    return orphans;
}

std::set<std::string> requiredColumnsWithNulls(const fs::path& origin)
{
    const std::vector<ExpectedTable> tables = originTables();
    std::string script;
    for (const ExpectedTable& t : destinationTables()) {
        const ExpectedTable* old = originTable(tables, t.name);
        if (!old)
            continue;
        // Only columns the destination requires and the origin table also has are counted, so
        // Cli_Prods_Moeda, absent from the origin, is never queried.
        for (const ExpectedColumn& c : t.columns) {
            if (c.notNull && hasColumn(*old, c.name))
                script += "SELECT '" + upper(t.name + "." + c.name) + "=' || COUNT(*) FROM " + t.name
                          + " WHERE " + c.name + " IS NULL;\n";
        }
    }
    std::set<std::string> withNulls;
    // Only the upper-cased TABLE.COLUMN name is kept, whereas foreignKeyOrphans keeps the whole
    // row with its count.
    keepNonZero(queryRows(origin, script), [&](const std::string&, const std::string& name) {
        withNulls.insert(name);
    });
    return withNulls;
}

const std::set<std::string>& filledByConversion()
{
    // Written in the same upper-case TABLE.COLUMN form that requiredColumnsWithNulls returns, so
    // the two sets compare directly.
    static const std::set<std::string> columns = {"FORM.FORM_PRODS_MOEDA", "RELFORMPROD.RELFORMPROD_RESTRFIXA"};
    return columns;
}

}  // namespace dbtest
