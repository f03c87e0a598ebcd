#pragma once
// Blobs of levels 0, 1 and 2, read whole.
#include <cstdint>
#include <string>
#include <vector>

#include "ods/DataPages.h"

namespace ods {

// True for an all-zero (empty) blob id.
bool IsEmptyBlobId(const uint8_t* id);

// The blobs one reading of a table has read. A blob belongs to one value of
// one record, and its pages to it alone, in a sound file: a header or page met
// again is damage, so that no file makes a table's blobs cost more than the
// file's size, however many values name one blob.
class TBlobsRead {
public:
    bool TakeHeader(uint32_t page, uint16_t line) { return FHeaders.Take(page, line); }
    bool TakePage(uint32_t page) {
        if (page >= FPages.size()) FPages.resize(size_t(page) + 1, false);
        if (FPages[page]) return false;
        FPages[page] = true;
        return true;
    }

private:
    TUsedLines FHeaders;
    std::vector<bool> FPages;
};

// Reads the blob `id` (8 bytes as stored in a record) of the relation whose
// data pages are given, into `out` (segment prefixes removed).
void ReadBlob(TStore& store, const TDataPages& pages, const uint8_t* id, std::string& out, TBlobsRead& read);

}  // namespace ods
