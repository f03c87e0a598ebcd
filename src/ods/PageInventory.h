#pragma once
// The page inventory (PIP): which pages the engine holds free. Freed pages
// keep their old contents, so a search through the whole file must not take
// them for live ones.
#include <cstdint>
#include <map>
#include <vector>

#include "ods/Records.h"

namespace ods {

class TPageInventory {
public:
    explicit TPageInventory(TStore& store);
    // True when an inventory page marks the page free; a page whose inventory
    // page cannot be read counts as in use.
    bool Free(uint32_t page) const;

private:
    uint32_t FPerPage = 0;
    std::vector<std::vector<uint8_t>> FBits;  // per inventory page, its bits (1 = free); empty when unreadable
};

// The data pages of `relation` found by their own headers (relation at 20,
// sequence at 16) among the pages the inventory holds in use, with sequence
// at least `from`: sequence -> every page that claims it. Pages of record
// pieces (orphans, flag 0x01) belong to no sequence and are not taken.
std::map<uint64_t, std::vector<uint32_t>> FindDataPages(TStore& store, uint16_t relation, uint64_t from);

}  // namespace ods
