#pragma once
// Blobs of levels 0, 1 and 2, read whole.
#include <cstdint>
#include <string>
#include <vector>

#include "ods/DataPages.h"

namespace ods {

// True for an all-zero (empty) blob id.
bool IsEmptyBlobId(const uint8_t* id);

// Reads the blob `id` (8 bytes as stored in a record) of the relation whose
// data pages are given, into `out` (segment prefixes removed).
void ReadBlob(TStore& store, const TDataPages& pages, const uint8_t* id, std::string& out);

}  // namespace ods
