// Queries on the built databases, read back with the engine's own tool.
#include "Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "Isql.h"

namespace fs = std::filesystem;

namespace dbtest {

std::vector<std::string> queryRows(const fs::path& database, const std::string& script)
{
    // Headings are turned off so that only the data lines remain; isql's own text is kept in
    // result.output for the failure message.
    const testdb::IsqlOutput result = testdb::IsqlScript(database.string(), "SET HEADING OFF;\n" + script + "\n");
    // A script counts as failed when isql exits nonzero or prints "Statement failed", since a
    // failed statement inside the script does not have to change the status.
    bool failed = result.status != 0 || result.output.find("Statement failed") != std::string::npos;
    EXPECT_FALSE(failed) << "isql failed on:\n" << script << "\n--- output ---\n" << result.output;
    std::vector<std::string> rows;
    // On failure the test is already marked failed and an empty list is returned, so callers
    // compare against nothing instead of error text.
    if (failed)
        return rows;
    size_t start = 0;
    // The <= bound also reads a last line with no trailing newline; trailing whitespace, including
    // a carriage return, is trimmed, and blank lines are dropped.
    while (start <= result.output.size()) {
        size_t end = result.output.find('\n', start);
        if (end == std::string::npos)
            end = result.output.size();
        std::string line = result.output.substr(start, end - start);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (!line.empty())
            rows.push_back(line);
        start = end + 1;
    }
    return rows;
}

std::string queryValue(const fs::path& database, const std::string& sql)
{
    std::vector<std::string> rows = queryRows(database, sql);
    // Anything other than exactly one line fails the test; the first line is still returned when
    // there are several.
    EXPECT_EQ(rows.size(), 1u) << sql;
    if (rows.empty())
        return {};
    std::string value = rows.front();
    // Leading spaces are removed as well, so a value printed as "  200" compares equal to "200".
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

std::vector<std::string> split(const std::string& row, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = row.find(separator, start);
        // Always yields at least one part: an empty row gives one empty string, and "a||b" gives
        // "a", "", "b".
        parts.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string upper(std::string text)
{
    // Each byte goes through unsigned char first, since passing a negative char to toupper is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace dbtest
