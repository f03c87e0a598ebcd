#pragma once
// The user tables, their columns and record formats, read from the system
// tables (RDB$PAGES, RDB$FORMATS, RDB$RELATIONS, RDB$RELATION_FIELDS, RDB$FIELDS).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ods/Database.h"
#include "ods/Format.h"
#include "ods/Version.h"

namespace ods {

struct TColumnMeta {
    uint16_t FieldId = 0;
    TDesc Target;            // the column's current type, as a stored field of it would be described
    bool HasDefault = false; // ODS 10/11: NOT NULL with a default: old records get it
    std::string DefaultBlr;
};

struct TTableMeta {
    TTable Table;
    std::vector<TColumnMeta> Columns;  // parallel to Table.Columns
    std::string Owner;
    uint16_t CurrentFormat = 0;
    std::map<uint8_t, TFormat> FormatStore;
    TFormats Formats{};
    // Why the table cannot be read, when damage in the system tables left its
    // formats or columns unknown; empty when it can.
    std::string Unknown;
};

// Reads RDB$PAGES into the store and returns the inventory pages, in sequence order.
std::vector<uint32_t> ReadPages(TStore& store);

// Reads the user tables, sorted by name.
std::vector<std::unique_ptr<TTableMeta>> ReadCatalog(TStore& store, TVersionReader& versions);

}  // namespace ods
