#pragma once
// A database read by the engine through the data layer: the user tables, their
// stored columns and their rows in natural order, as values of the data layer.
#include <string>
#include <vector>

#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "dbx/Variant.h"

namespace odstest {

class EngineRows {
public:
    explicit EngineRows(const std::string& file);
    // User tables (no views), sorted by name.
    std::vector<std::string> Tables();
    // Columns that hold values (neither computed nor arrays), in position order.
    std::vector<std::string> StoredColumns(const std::string& table);
    // Starts reading `columns` of `table` in natural order.
    void Open(const std::string& table, const std::vector<std::string>& columns);
    // The next row; false at the end.
    bool Next(std::vector<dbx::Variant>& row);

private:
    std::vector<std::string> Column(const std::string& sql);
    dbx::TSQLConnection FConn;
    dbx::TSQLQuery FQuery;
    bool FFirst = true;
};

}  // namespace odstest
