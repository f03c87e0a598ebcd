// The two schemas as the product documents them, written out independently of
// the SQL scripts so that a slip in either one shows up as a difference.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dbtest {

struct ExpectedColumn {
    std::string name;
    std::string type;  // as written in DDL: VARCHAR(60), NUMERIC(15,4), BLOB SUB_TYPE TEXT, ...
    bool notNull = false;
};

struct ExpectedTable {
    std::string name;
    std::vector<ExpectedColumn> columns;
    std::vector<std::string> primaryKey;
};

struct ExpectedForeignKey {
    std::string table;
    std::string column;
    std::string parent;
    std::string parentKey;
};

const std::vector<ExpectedTable>& destinationTables();
const std::vector<ExpectedForeignKey>& destinationForeignKeys();

// Tables whose key comes from a generator (Gen_<table>) through a before-insert trigger.
const std::vector<std::string>& generatedKeyTables();

// The destination's tables changed as the older product had them.
std::vector<ExpectedTable> originTables();

// Names a table in test listings instead of its bytes.
void PrintTo(const ExpectedTable& table, std::ostream* os);

// "NAME TYPE" or "NAME TYPE NOT NULL", upper case: the form the checks compare.
std::string describe(const ExpectedColumn& column);

// A copy of `database` holds the table with exactly its expected columns, in order.
void expectColumns(const std::string& database, const ExpectedTable& table);

}  // namespace dbtest
