#pragma once
// A table read by the engine (the data layer over the embedded engine) and
// written as LerBanco writes it, with the same CSV value functions: the
// reader's output and the engine's can then be compared byte for byte.
// Open it on a copy: the engine's attach cleans the file up.
#include <cstdint>
#include <string>
#include <vector>

#include "dbx/TSQLConnection.h"

namespace testdb {

class EngineCsv {
public:
    explicit EngineCsv(const std::string& file);
    ~EngineCsv();
    EngineCsv(const EngineCsv&) = delete;
    EngineCsv& operator=(const EngineCsv&) = delete;

    // The user tables (no system tables, no views), sorted by name.
    std::vector<std::string> Tables();
    // The stored columns (neither computed nor arrays), in position order.
    std::vector<std::string> StoredColumns(const std::string& table);
    // The header and rows of `select <stored columns> from "table"`, in the
    // engine's natural order; with `recordNumbers` each line starts with the
    // record number from RDB$DB_KEY (the header's with "#").
    std::string Csv(const std::string& table, bool recordNumbers = false);
    uint64_t Count(const std::string& table);

private:
    dbx::TSQLConnection FConn;
};

}  // namespace testdb
