// Questions asked of an origin database on behalf of the destination: which of
// its rows the destination's keys and required columns would turn away.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace dbtest {

// "Table.Column=N" for every destination foreign key that N > 0 origin rows break.
std::vector<std::string> foreignKeyOrphans(const std::filesystem::path& origin);

// "TABLE.COLUMN" for every column the destination requires that holds nulls in the origin.
std::set<std::string> requiredColumnsWithNulls(const std::filesystem::path& origin);

// Columns that the destination requires but the older product left optional:
// the conversion fills them.
const std::set<std::string>& filledByConversion();

}  // namespace dbtest
