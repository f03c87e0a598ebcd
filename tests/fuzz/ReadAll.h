#pragma once
// A database file read as LerBanco and the conversion read it: opened, its
// tables listed and counted, every row and value read (blobs too), text
// converted to UTF-8 as both convert it, the damage reports read. Every
// failure the reader documents is taken as an outcome; any other escapes.
#include <cstdint>
#include <string>

namespace fuzzread {

struct TLimits {
    // The first rows of each table only, and no count of its rows: for the
    // large seeds of the page-patch target, where one run must stay short.
    uint64_t RowsPerTable = UINT64_MAX;
    bool Count = true;
};

void ReadAll(const std::string& path, const TLimits& limits = {});

}  // namespace fuzzread
