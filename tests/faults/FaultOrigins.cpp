// Origins for the fault cases and the pictures taken of a database before
// and after a run: rows per table, a dump of every row, the engine's validation.
#include "FaultOrigins.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace faults {

// The fixed seed gives the generator the same sequence on every call, so the same n always yields
// the same bytes; each char keeps the low byte of one 32-bit draw.
std::string RandomBytes(size_t n) {
    std::mt19937 gen(20261212);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

namespace {
// Values of a `SET LIST ON` output: each line "NAME   value".
std::vector<std::pair<std::string, std::string>> ListPairs(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& line : Lines(out)) {
        // The name runs from the first non-blank to the next blank, and the value from the next
        // non-blank to the line's end, with trailing blanks and CR cut. For example, "  T    CLI
        // " gives ("T", "CLI"). A blank line or a lone word gives no pair, and a name followed
        // only by blanks gives an empty value.
        const size_t name = line.find_first_not_of(' ');
        if (name == std::string::npos) continue;
        const size_t gap = line.find(' ', name);
        if (gap == std::string::npos) continue;
        const size_t value = line.find_first_not_of(' ', gap);
        std::string v = value == std::string::npos ? "" : line.substr(value);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.pop_back();
        pairs.emplace_back(line.substr(name, gap - name), v);
    }
    return pairs;
}
}  // namespace

std::string SqlName(const std::string& name) {
    std::string r = "\"";
    // Doubling every inner quote keeps the name a single identifier: a"b becomes "a""b".
    for (char c : name) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

void MakeOrigin(const std::string& file, const std::string& sql) {
    // The schema's own CREATE DATABASE is replaced by the fixture's, which has the same settings.
    const std::string schema = ReadBytes(CONV_ORIGIN_SCHEMA_SQL);
    // Only the text from the line after CREATE DATABASE onward is kept, so the statement and
    // anything before it are dropped.
    const size_t create = schema.find("CREATE DATABASE");
    if (create == std::string::npos) throw std::runtime_error("origin schema without CREATE DATABASE");
    testdb::CreateDatabase(file, schema.substr(schema.find('\n', create) + 1) + "\n" + sql);
}

void CopyCleanSample(const std::string& file) {
    // This overwrites any file already at that path. The delete then removes the contacts whose
    // client is missing.
    fs::copy_file(CONV_SAMPLE_FDB, file, fs::copy_options::overwrite_existing);
    Isql(file, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
}

void AddOrphanContacts(const std::string& file, int n) {
    // The keys run from 100000 to 100000+n-1, all pointing at client 999999. An n of zero or less
    // inserts nothing.
    Isql(file, "SET TERM ^;\nEXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
               "  WHILE (i < " + std::to_string(n) + ") DO BEGIN\n"
               "    INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome) VALUES (100000 + :i, 999999, 'Sem cliente');\n"
               "    i = i + 1;\n  END\nEND^\nSET TERM ;^");
}

Counts RowCounts(const std::string& file) {
    // The block returns one T/N pair for each user table, with system tables and views excluded.
    // It counts rows through dynamic SQL, doubling any quote in the table's name.
    const std::string out = Isql(file,
                                 "SET LIST ON;\nSET TERM ^;\n"
                                         "EXECUTE BLOCK RETURNS (T VARCHAR(63), N BIGINT) AS BEGIN\n"
                                         "  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS\n"
                                         "      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL INTO :T DO BEGIN\n"
                                         "    EXECUTE STATEMENT 'SELECT COUNT(*) FROM \"' || REPLACE(T, '\"', '\"\"') || '\"' INTO :N;\n"
                                         "    SUSPEND;\n"
                                         "  END\n"
                                         "END^\nSET TERM ;^\n");
    Counts counts;
    std::string table;
    // ListPairs keeps the output's order, so each N is stored under the T printed just before it.
    for (const auto& [name, value] : ListPairs(out)) {
        if (name == "T") table = value;
        else if (name == "N") counts[table] = std::stoll(value);
    }
    return counts;
}

std::string Dump(const std::string& file) {
    // This first query lists each user table's columns in position order, together with their
    // field type and number of dimensions.
    const std::string cols = Isql(
        file,
        "SET LIST ON;\n"
        "SELECT TRIM(r.RDB$RELATION_NAME) AS T, TRIM(rf.RDB$FIELD_NAME) AS C, f.RDB$FIELD_TYPE AS Y,\n"
        "       COALESCE(f.RDB$DIMENSIONS, 0) AS D\n"
        "  FROM RDB$RELATIONS r\n"
        "  JOIN RDB$RELATION_FIELDS rf ON rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME\n"
        "  JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\n"
        " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL\n"
        " ORDER BY r.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION;\n");
    // One line per row: the columns as text, a text or blob as its length and
    // the engine's hash of its bytes (whatever its character set, and however
    // long), ordered by every column that can be ordered; arrays left out.
    struct Table {
        std::string row, order;
    };
    std::map<std::string, Table> tables;
    std::string table, column, type;
    for (const auto& [name, value] : ListPairs(cols)) {
        if (name == "T") {
            table = value;
        } else if (name == "C") {
            column = SqlName(value);
        } else if (name == "Y") {
            type = value;
        } else if (name == "D") {
            // D is the last of the four values printed for each column, so table, column and type
            // are already current here. Columns with nonzero dimensions are skipped entirely.
            if (value != "0") continue;
            Table& t = tables[table];
            const bool blob = type == "261", text = type == "14" || type == "37";
            // Each column becomes one COALESCE term, and the terms are joined with '|'. For
            // example, an integer and a blob give COALESCE(CAST("A" AS VARCHAR(2000)), '<null>')
            // || '|' || COALESCE(OCTET_LENGTH("B") || ':' || HASH("B"), '<null>').
            t.row += std::string(t.row.empty() ? "" : " || '|' || ") + "COALESCE(" +
                     (blob || text ? "OCTET_LENGTH(" + column + ") || ':' || HASH(" + column + ")"
                                   : "CAST(" + column + " AS VARCHAR(2000))") +
                     ", '<null>')";
            // Blob columns stay out of the ORDER BY; every other kept column is added in position
            // order.
            if (!blob) t.order += (t.order.empty() ? "" : ", ") + column;
        }
    }
    std::string script = "SET LIST ON;\n";
    for (const auto& [name, t] : tables) {
        // A line with the table's name comes before its rows so the dump shows which table they
        // belong to. The std::map walks the tables in name order.
        script += "SELECT " + SqlText(name) + " AS T FROM RDB$DATABASE;\n";
        script += "SELECT " + t.row + " AS R FROM " + SqlName(name) + (t.order.empty() ? "" : " ORDER BY " + t.order) + ";\n";
    }
    // The -x extract supplies the metadata. A nonzero status throws rather than returning a dump
    // without it.
    const testdb::IsqlOutput ddl = testdb::IsqlCommand({"-x", file});
    if (ddl.status != 0) throw std::runtime_error("isql-fb -x failed: " + ddl.output);
    return ddl.output + "\n" + Isql(file, script);
}

void ExpectValid(const std::string& file, bool pageWarningsAllowed) {
    const testdb::IsqlOutput v = Validate(file);
    EXPECT_EQ(v.status, 0) << file << "\n" << v.output;
    // When warnings are not allowed, any validation output counts as a failure. When they are
    // allowed, every non-empty line other than the summary heading must be a page-warning count.
    if (!pageWarningsAllowed) {
        EXPECT_EQ(v.output, "") << file << " validates clean";
        return;
    }
    for (const std::string& line : Lines(v.output)) {
        if (line.empty() || line == "Summary of validation errors") continue;
        EXPECT_NE(line.find("Number of database page warnings"), std::string::npos)
            << file << ": a validation error, not a warning: " << line;
    }
}

std::string SqlText(const std::string& s) {
    std::string r = "'";
    // Quotes are doubled the same way as in SqlName: O'Neil becomes 'O''Neil'.
    for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r + "'";
}

}  // namespace faults
