#pragma once
// The primary record versions of a relation in record-number order: pointer
// pages, their data pages, their lines. Each pointer page and data page is
// read once and kept while its entries are visited.
#include <cstdint>
#include <vector>

#include "ods/Records.h"

namespace ods {

class TScan {
public:
    TScan(TStore& store, uint16_t relation, std::vector<uint32_t> pointerPages);
    // The next primary version; false at the end.
    bool Next(uint32_t& page, uint16_t& line, uint64_t& recordNumber);
    const std::vector<uint32_t>& PointerPages() const { return FPointerPages; }

private:
    bool NextDataPage();

    TStore& FStore;
    uint16_t FRelation;
    std::vector<uint32_t> FPointerPages;
    std::vector<uint8_t> FPointer, FData;
    size_t FPp = 0;          // index of the pointer page held (FPointerPages.size() when none left)
    bool FHavePointer = false;
    uint32_t FSlot = 0;      // next slot to visit on the pointer page
    uint32_t FDataPage = 0;  // the data page held, 0 = none
    uint64_t FSequence = 0;  // its sequence in the relation
    uint32_t FLine = 0;
};

}  // namespace ods
