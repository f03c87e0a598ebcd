// Inventory pages: the first is page 1, each next one the last page its
// predecessor covers (sequence n at n x pages-per-inventory - 1); a bit per
// page, set when the page is free.
#include "ods/PageInventory.h"

#include "ods/Bytes.h"

namespace ods {

TPageInventory::TPageInventory(TStore& store) {
    TPageFile& file = store.File();
    // ODS 12 keeps three counters before the bits, older structures one.
    const unsigned bitsAt = store.Ods12() ? 28 : 20;
    FPerPage = (file.PageSize() - bitsAt) * 8;
    for (uint64_t seq = 0; seq * FPerPage < file.PageCount(); ++seq) {
        const uint64_t number = seq == 0 ? 1 : seq * FPerPage - 1;
        FBits.emplace_back();
        try {
            const uint8_t* p = file.Page(uint32_t(number), ptPip);
            FBits.back().assign(p + bitsAt, p + file.PageSize());
        } catch (const EPageDamage&) {
        }
    }
}

bool TPageInventory::Free(uint32_t page) const {
    const uint64_t seq = page / FPerPage, bit = page % FPerPage;
    if (seq >= FBits.size() || FBits[seq].empty()) return false;
    return (FBits[seq][bit / 8] >> (bit % 8)) & 1;
}

std::map<uint64_t, std::vector<uint32_t>> FindDataPages(TStore& store, uint16_t relation, uint64_t from) {
    TPageSearch& search = store.Search();
    const std::lock_guard<std::mutex> hold(search.Lock);
    if (!search.Done) {
        const TPageInventory inventory(store);
        TPageFile& file = store.File();
        for (uint32_t n = 1; n < file.PageCount(); ++n) {
            if (inventory.Free(n)) continue;
            const uint8_t* p = file.RawPage(n);
            if (p[0] != ptData || (p[1] & 0x01)) continue;
            // ODS 12 pages carry their own number: a copy of another page is not this one.
            if (store.Ods12() && U32(p + 12) != n) continue;
            search.Found[U16(p + 20)][U32(p + 16)].push_back(n);
        }
        search.Done = true;
    }
    std::map<uint64_t, std::vector<uint32_t>> found;
    const auto table = search.Found.find(relation);
    if (table != search.Found.end())
        found.insert(table->second.lower_bound(from), table->second.end());
    return found;
}

}  // namespace ods
