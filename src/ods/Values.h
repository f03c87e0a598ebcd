#pragma once
// A record's fields as values of their columns' current types: each stored
// value decoded with the descriptor of the record's own format, then converted
// as the engine converts on output; a field the format lacks gets the value the
// engine that wrote the file gives it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ods/Catalog.h"

namespace ods {

// Reads a blob of the table by its stored id.
using TBlobReader = std::function<void(const uint8_t* id, std::string& out)>;

// The value of column `index` of `table` in a record of `format` with `image`.
void ColumnValue(const TTableMeta& table, size_t index, uint8_t format, const std::vector<uint8_t>& image,
                 const TBlobReader& blobs, TValue& out);

// A value stored with `desc` at `data`, converted to `target` (a column's
// current type) with its character set; `blobs` reads blob ids.
void ConvertStored(const TDesc& desc, const uint8_t* data, const TDesc& target, const TBlobReader& blobs, TValue& out);

// ODS 10/11: the value of a default given as BLR (a literal, USER, a date function).
void DefaultValue(const std::string& blr, const std::string& owner, const TDesc& target, TValue& out);

// Text of a stored character set in another one (bytes unchanged when either is NONE or OCTETS).
std::string ConvertText(const std::string& bytes, unsigned from, unsigned to);

}  // namespace ods
