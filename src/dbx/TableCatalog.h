#pragma once
// What the catalogue of a database says of one table beyond its columns: which
// columns make its primary key, and which have a default value. Private to src/dbx.
#include <string>
#include <vector>

#include "dbx/Handles.h"

namespace dbx {

struct TTableCatalog {
    std::vector<std::string> KeyColumns;   // in key order
    std::vector<std::string> WithDefault;  // a default of the column or of its domain
};

// `table` as SQL names it: unquoted names are read in upper case.
TTableCatalog ReadTableCatalog(Firebird::IAttachment* att, Firebird::ITransaction* tra, const std::string& table);

}  // namespace dbx
