#pragma once
// Queries on the built databases (copies of them) read back with the engine's
// own tool, so that these tests judge the files from outside.
#include <filesystem>
#include <string>
#include <vector>

#include "Shell.h"
#include "TempDir.h"

namespace dbtest {

// Runs a query script with headings off and returns its non-blank output lines,
// trailing blanks trimmed. Fails the current test when isql reports an error.
std::vector<std::string> queryRows(const std::filesystem::path& database, const std::string& script);

// The single value of a one-row, one-column query.
std::string queryValue(const std::filesystem::path& database, const std::string& sql);

std::vector<std::string> split(const std::string& row, char separator = '|');
std::string upper(std::string text);
using testdb::ShellQuote;
using testdb::TempDir;

}  // namespace dbtest
