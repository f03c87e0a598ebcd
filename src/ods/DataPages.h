#pragma once
// A relation's data pages in sequence order, from its pointer pages. With a
// damage log, a pointer page that cannot be read costs no rows: the data
// pages it listed are found by their own headers in a search of the whole
// file, made only then.
#include <cstdint>
#include <vector>

#include "ods/DamageLog.h"
#include "ods/Records.h"

namespace ods {

class TDataPages {
public:
    struct TEntry {
        uint64_t Sequence;  // pointer-page sequence x data pages per pointer page + slot
        uint32_t Page;
        bool Secondary = false;  // ODS 12: marked as holding no primary versions (blob headers may be there)
    };

    // Without a log, any damage of a pointer page throws (the bootstrap of RDB$PAGES).
    TDataPages(TStore& store, uint16_t relation, const std::vector<uint32_t>& pointerPages, TDamageLog* log);

    uint16_t Relation() const { return FRelation; }
    const std::vector<TEntry>& Pages() const { return FPages; }
    // The data page of a sequence; 0 when there is none.
    uint32_t Find(uint64_t sequence) const;

private:
    void Recover(TStore& store, const std::vector<uint32_t>& damaged, bool openEnded, TDamageLog& log);

    uint16_t FRelation;
    std::vector<TEntry> FPages;
};

}  // namespace ods
