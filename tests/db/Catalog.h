// What a database file declares, read from its system tables through isql and
// put in the same words as ExpectedSchemas so the two can be compared directly.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dbtest {

// User tables (not views), upper case, sorted.
std::vector<std::string> userTables(const std::filesystem::path& database);

// One "NAME TYPE [NOT NULL]" per column, in column order. Character columns in
// another character set than WIN1252 say so after the type.
std::vector<std::string> columnsOf(const std::filesystem::path& database, const std::string& table);

// "PRIMARY KEY T(A,B)", "UNIQUE T(A)" and "FOREIGN KEY T(A) -> P", sorted.
std::vector<std::string> constraintsOf(const std::filesystem::path& database);

// "NAME=value" for every user generator, sorted.
std::vector<std::string> generatorsOf(const std::filesystem::path& database);

// A type as DDL writes it, from the RDB$FIELDS columns.
std::string typeName(int fieldType, int subType, int charLength, int precision, int scale,
                     const std::string& charset);

}  // namespace dbtest
