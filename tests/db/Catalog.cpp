// What a database file declares, read from its system tables through isql.
#include "Catalog.h"

#include "Query.h"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace dbtest {

// Rebuilds a column's DDL text from the catalog codes the switch lists. Integer codes with a
// negative scale become exact types: field type 8, precision 15, scale -4 gives NUMERIC(15,4), or
// DECIMAL(15,4) when subType is 2; with scale 0 it stays INTEGER. An unknown code comes back as
// "TYPE n" rather than failing, so the comparison shows it.
std::string typeName(int fieldType, int subType, int charLength, int precision, int scale,
                     const std::string& charset)
{
    const std::string exactKind = subType == 2 ? "DECIMAL" : "NUMERIC";
    auto exact = [&](const char* plain) -> std::string {
        if (scale < 0)
            return exactKind + "(" + std::to_string(precision) + "," + std::to_string(-scale) + ")";
        return plain;
    };
    // WIN1252 is left unnamed because the expected schemas write no character set; an empty
    // charset also adds nothing, so only columns in another set get a suffix.
    auto withCharset = [&](std::string type) {
        if (!charset.empty() && charset != "WIN1252")
            type += " CHARACTER SET " + charset;
        return type;
    };
    switch (fieldType) {
    case 7: return exact("SMALLINT");
    case 8: return exact("INTEGER");
    case 16: return exact("BIGINT");
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 14: return withCharset("CHAR(" + std::to_string(charLength) + ")");
    case 37: return withCharset("VARCHAR(" + std::to_string(charLength) + ")");
    // Only text blobs (subtype 1) carry a character set; any other subtype prints its number, as
    // in BLOB SUB_TYPE 0.
    case 261:
        if (subType == 1)
            return withCharset("BLOB SUB_TYPE TEXT");
        return "BLOB SUB_TYPE " + std::to_string(subType);
    default: return "TYPE " + std::to_string(fieldType);
    }
}

std::vector<std::string> userTables(const fs::path& database)
{
    // The system flag keeps out the engine's own tables and a null view BLR keeps out views; names
    // are trimmed of CHAR padding and sorted so catalog order does not matter.
    std::vector<std::string> tables = queryRows(database,
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"
        " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL;");
    std::sort(tables.begin(), tables.end());
    return tables;
}

std::vector<std::string> columnsOf(const fs::path& database, const std::string& table)
{
    std::vector<std::string> columns;
    // One '|'-joined row per column, in field position order; the NOT NULL flag comes from the
    // column first and from its domain otherwise. The table name is upper-cased because unquoted
    // names are stored that way, so "Emp" finds EMP.
    for (const std::string& row : queryRows(database,
             "SELECT TRIM(rf.RDB$FIELD_NAME) || '|' || f.RDB$FIELD_TYPE"
             " || '|' || COALESCE(f.RDB$FIELD_SUB_TYPE, 0) || '|' || COALESCE(f.RDB$CHARACTER_LENGTH, 0)"
             " || '|' || COALESCE(f.RDB$FIELD_PRECISION, 0) || '|' || COALESCE(f.RDB$FIELD_SCALE, 0)"
             " || '|' || COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0)"
             " || '|' || COALESCE(TRIM(cs.RDB$CHARACTER_SET_NAME), '')"
             " FROM RDB$RELATION_FIELDS rf"
             " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
             " LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID"
             " WHERE rf.RDB$RELATION_NAME = '" + upper(table) + "'"
             " ORDER BY rf.RDB$FIELD_POSITION;")) {
        std::vector<std::string> f = split(row);
        // A row that does not split into eight parts is kept as text, so the list still differs
        // from the expected one instead of silently losing the column.
        if (f.size() != 8) {
            columns.push_back("unreadable: " + row);
            continue;
        }
        std::string type = typeName(std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]),
                                    std::stoi(f[5]), f[7]);
        columns.push_back(f[0] + " " + type + (f[6] == "1" ? " NOT NULL" : ""));
    }
    return columns;
}

std::vector<std::string> constraintsOf(const fs::path& database)
{
    // Rows come one per index segment, so a two-column key arrives as two rows with the same
    // constraint name and is folded here; keying columns by position puts them in key order.
    struct Constraint {
        std::string type, table, parent;
        std::map<int, std::string> columns;
    };
    std::map<std::string, Constraint> byName;
    // The join to RDB$RELATIONS drops constraints on system tables; for a foreign key,
    // RDB$REF_CONSTRAINTS leads to the unique constraint it points at, whose table is the parent,
    // empty for other kinds.
    for (const std::string& row : queryRows(database,
             "SELECT TRIM(rc.RDB$CONSTRAINT_NAME) || '|' || TRIM(rc.RDB$CONSTRAINT_TYPE)"
             " || '|' || TRIM(rc.RDB$RELATION_NAME) || '|' || TRIM(s.RDB$FIELD_NAME)"
             " || '|' || s.RDB$FIELD_POSITION || '|' || COALESCE(TRIM(pk.RDB$RELATION_NAME), '')"
             " FROM RDB$RELATION_CONSTRAINTS rc"
             " JOIN RDB$RELATIONS t ON t.RDB$RELATION_NAME = rc.RDB$RELATION_NAME"
             " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
             " LEFT JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME"
             " LEFT JOIN RDB$RELATION_CONSTRAINTS pk ON pk.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ"
             " WHERE rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"
             " AND COALESCE(t.RDB$SYSTEM_FLAG, 0) = 0;")) {
        std::vector<std::string> f = split(row);
        if (f.size() != 6) {
            // A malformed row becomes an entry of its own that prints as "unreadable: <row> ()",
            // so it cannot pass a comparison unnoticed.
            byName["unreadable: " + row].type = "unreadable: " + row;
            continue;
        }
        Constraint& c = byName[f[0]];
        c.type = f[1];
        c.table = f[2];
        c.parent = f[5];
        c.columns[std::stoi(f[4])] = f[3];
    }
    std::vector<std::string> result;
    for (const auto& [name, c] : byName) {
        std::string columns;
        for (const auto& [position, column] : c.columns)
            columns += (columns.empty() ? "" : ",") + column;
        std::string text = c.type + " " + c.table + "(" + columns + ")";
        if (c.type == "FOREIGN KEY")
            text += " -> " + c.parent;
        result.push_back(text);
    }
    // Sorting the finished text makes the order independent of the constraint names the map was
    // keyed by, which the output never shows.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> generatorsOf(const fs::path& database)
{
    std::vector<std::string> names = queryRows(database,
        "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;");
    if (names.empty())
        return {};
    // GEN_ID needs the name in the statement itself, so the second query is built from the first.
    std::string script;
    // GEN_ID with an increment of 0 reads the current value without moving it; the name is quoted
    // so it matches exactly as the catalog stores it, giving one "NAME=value" row per generator.
    for (const std::string& name : names)
        script += "SELECT '" + name + "=' || GEN_ID(\"" + name + "\", 0) FROM RDB$DATABASE;\n";
    std::vector<std::string> result = queryRows(database, script);
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace dbtest
