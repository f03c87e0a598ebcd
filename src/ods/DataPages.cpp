// Pointer pages read one by one, each checked on its own: one that fails is
// set aside, and the ones after it are still used.
#include "ods/DataPages.h"

#include <algorithm>
#include <set>
#include <string>

#include "ods/Bytes.h"
#include "ods/PageInventory.h"

namespace ods {

// Builds a relation's list of data pages, each tagged with its sequence, from its pointer pages.
// The constructor checks each pointer page's relation, sequence and count, and follows the last
// page's link. On damage it rethrows when no log is given; otherwise it logs the pointer page and
// later calls Recover. Recover searches the whole file through FindDataPages for data pages of the
// damaged pointer pages' ranges, then sorts all entries by sequence. Find then looks a sequence up
// by binary search over that order.
TDataPages::TDataPages(TStore& store, uint16_t relation, const std::vector<uint32_t>& listed, TDamageLog* log)
    : FRelation(relation) {
    TPageFile& file = store.File();
    // Sequence is pointer index × perPp + slot. With perPp 1000, slot 5 of pointer page 2 has
    // sequence 2005.
    const uint32_t perPp = store.DataPagesPerPointer();
    std::vector<uint32_t> pointerPages = listed, damaged;
    std::set<uint32_t> seen;
    bool openEnded = false;  // the chain's last page is damaged: later ones are unknown
    for (size_t i = 0; i < pointerPages.size(); ++i) {
        const uint32_t number = pointerPages[i];
        try {
            // A page met twice would loop the chain, so it is treated as damage.
            if (!seen.insert(number).second)
                Damage(number, "a cadeia de páginas de ponteiros volta à página " + std::to_string(number));
            const uint8_t* p = file.Page(number, ptPointer);
            if (U16(p + 26) != relation)
                Damage(number, "página de ponteiros da tabela " + std::to_string(U16(p + 26)) + ", esperava " +
                                   std::to_string(relation));
            // A pointer page's stored sequence must equal its position in the chain.
            if (U32(p + 16) != i)
                Damage(number, "página de ponteiros de sequência " + std::to_string(U32(p + 16)) + ", esperava " +
                                   std::to_string(i));
            const uint32_t count = U16(p + 24);
            // A count over capacity is refused before any slot is read.
            if (count > perPp) Damage(number, "contagem de páginas de dados inválida");
            for (uint32_t slot = 0; slot < count; ++slot) {
                const uint32_t page = U32(p + 32 + 4 * slot);
                // Empty slots are left out, so sequences may have gaps.
                if (page == 0) continue;
                // Pages that hold no primary versions, which the engine's scan skips too.
                const bool secondary = store.Ods12() && (p[32 + 4 * perPp + slot] & (0x08 | 0x10));
                FPages.push_back({uint64_t(i) * perPp + slot, page, secondary});
            }
            // The last listed page may continue by its link, as the engine follows it.
            if (i + 1 == pointerPages.size() && !(p[1] & 0x01) && U32(p + 20) != 0) {
                // A chain longer than the file's page count must repeat itself.
                if (pointerPages.size() > file.PageCount()) Damage(number, "cadeia de páginas de ponteiros sem fim");
                pointerPages.push_back(U32(p + 20));
            }
        } catch (const EPageDamage& e) {
            if (!log) throw;
            // Indexes are pushed in increasing order, which Recover's binary_search relies on.
            damaged.push_back(uint32_t(i));
            if (i + 1 == pointerPages.size()) openEnded = true;
            // A page past the file's end has an unknown loss. Otherwise no rows are counted lost,
            // since its data pages are searched for.
            log->Page(number, e.PastEnd() ? TDamageKind::CutShort : TDamageKind::PointerPage,
                      "página de ponteiros ilegível (" + e.Message() + "); suas páginas de dados foram procuradas no arquivo todo",
                      e.PastEnd() ? -1 : 0);
        }
    }
    if (!damaged.empty()) Recover(store, damaged, openEnded, *log);
}

void TDataPages::Recover(TStore& store, const std::vector<uint32_t>& damaged, bool openEnded, TDamageLog& log) {
    const uint64_t perPp = store.DataPagesPerPointer();
    // The search is given the first sequence that the first damaged pointer page covers.
    const auto found = FindDataPages(store, FRelation, uint64_t(damaged.front()) * perPp);
    auto wanted = [&](uint64_t seq) {
        const uint64_t pp = seq / perPp;
        // When the chain's last page is damaged, every range from it onward is wanted, since later
        // pointer pages are unknown. With perPp 1000 and damaged {2}, openEnded wants sequences
        // 2500 and 7000; otherwise only 2000 to 2999 are wanted.
        if (openEnded && pp >= damaged.back()) return true;
        return std::binary_search(damaged.begin(), damaged.end(), uint32_t(pp));
    };
    for (const auto& [seq, pages] : found) {
        if (!wanted(seq)) continue;
        // Pages found by search are never marked secondary.
        if (pages.size() == 1) {
            FPages.push_back({seq, pages.front(), false});
            continue;
        }
        // Two pages claim one place: which one the engine last wrote there is unknown.
        std::string others;
        for (size_t i = 1; i < pages.size(); ++i) others += (i > 1 ? ", " : "") + std::to_string(pages[i]);
        // Neither claimant is added, so Find returns 0 for that sequence. The loss is logged as
        // unknown.
        log.Page(pages.front(), TDamageKind::Conflict,
                 "página de dados de sequência " + std::to_string(seq) + ", que também a página " + others +
                     " diz ter; nenhuma delas foi lida",
                 -1);
    }
    // Stable, so entries with an equal sequence keep their order, and Find's lower_bound gets the
    // sorted order it needs.
    std::stable_sort(FPages.begin(), FPages.end(), [](const TEntry& a, const TEntry& b) { return a.Sequence < b.Sequence; });
}

// Returns 0 when no page holds the sequence.
uint32_t TDataPages::Find(uint64_t sequence) const {
    auto it = std::lower_bound(FPages.begin(), FPages.end(), sequence,
                               [](const TEntry& e, uint64_t s) { return e.Sequence < s; });
    return it != FPages.end() && it->Sequence == sequence ? it->Page : 0;
}

}  // namespace ods
