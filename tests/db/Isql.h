// Runs isql-fb against throwaway copies of the built databases, so these tests
// judge the files from outside, with the engine's own tool.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TestDb.h"

namespace dbtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    const std::filesystem::path& path() const { return dir_.Path(); }
    // Copies a database file into the folder and returns the copy's path.
    std::filesystem::path copy(const std::filesystem::path& database) const;

private:
    testdb::TempDir dir_;
};

struct IsqlResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs a script on a database with -bail, connection character set UTF8.
IsqlResult runIsql(const std::filesystem::path& database, const std::string& script);

// Runs a query script with headings off and returns its non-blank output lines,
// trailing blanks trimmed. Fails the current test when isql reports an error.
std::vector<std::string> queryRows(const std::filesystem::path& database, const std::string& script);

// The single value of a one-row, one-column query.
std::string queryValue(const std::filesystem::path& database, const std::string& sql);

std::vector<std::string> split(const std::string& row, char separator = '|');
std::string upper(std::string text);
using testdb::ShellQuote;

}  // namespace dbtest
