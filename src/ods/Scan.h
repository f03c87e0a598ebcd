#pragma once
// The primary record versions of a relation in record-number order: its data
// pages, their lines. Each data page is read once and kept while its lines are
// visited. With a damage log, a data page that cannot be read, or a line whose
// bounds or header are impossible, is logged and passed over.
#include <cstdint>
#include <vector>

#include "ods/DataPages.h"

namespace ods {

class TScan {
public:
    // Without a log, any damage throws.
    TScan(TStore& store, const TDataPages& pages, TDamageLog* log = nullptr);
    // The next primary version; false at the end.
    bool Next(uint32_t& page, uint16_t& line, uint64_t& recordNumber);

private:
    bool NextDataPage();
    TStore& FStore;
    const TDataPages& FPages;
    TDamageLog* FLog;
    std::vector<uint8_t> FData;
    size_t FNext = 0;        // index of the next data page to read
    uint32_t FDataPage = 0;  // the data page held, 0 = none
    uint64_t FSequence = 0;  // its sequence in the relation
    uint32_t FLine = 0;
    std::vector<uint8_t> FDoubt;  // per line of the page held (Doubt.h)
};

}  // namespace ods
