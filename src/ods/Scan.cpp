// A natural scan, as the engine's own: record number = (pointer-page sequence
// x data pages per pointer page + slot) x records per data page + line.
#include "ods/Scan.h"

#include <string>

#include "ods/Bytes.h"
#include "ods/Doubt.h"

namespace ods {

TScan::TScan(TStore& store, const TDataPages& pages, TDamageLog* log) : FStore(store), FPages(pages), FLog(log) {}

// Walks the relation's data-page list from FNext. Each entry is consumed whether it yields a page
// or not, so a damaged page is never retried. The header fields at offsets 20, 22 and 16 must name
// this relation, at most MaxRecords lines, and the entry's sequence. On success the page stays in
// FData, FLine restarts at 0, and FDoubt holds one doubt per line.
bool TScan::NextDataPage() {
    TPageFile& file = FStore.File();
    while (FNext < FPages.Pages().size()) {
        const TDataPages::TEntry entry = FPages.Pages()[FNext++];
        // Secondary entries are never read by the scan.
        if (entry.Secondary) continue;
        try {
            file.CopyPage(entry.Page, ptData, FData);
            const uint8_t* p = FData.data();
            if (U16(p + 20) != FPages.Relation())
                Damage(entry.Page, "página de dados da tabela " + std::to_string(U16(p + 20)) + ", esperava " +
                                       std::to_string(FPages.Relation()));
            if (U16(p + 22) > FStore.MaxRecords())
                Damage(entry.Page, "número de linhas inválido (" + std::to_string(U16(p + 22)) + ")");
            if (U32(p + 16) != entry.Sequence)
                Damage(entry.Page, "página de dados de sequência " + std::to_string(U32(p + 16)) + ", esperava " +
                                       std::to_string(entry.Sequence));
        } catch (const EPageDamage& e) {
            // Without a log the damage reaches the caller. With one, the whole page is logged
            // (line -1) and the walk goes on to the next entry.
            if (!FLog) throw;
            // Its header is not the page's own: how many records it held is unknown.
            if (e.PastEnd())
                FLog->Page(entry.Page, TDamageKind::CutShort, "a página está além do fim do arquivo (" +
                                                                   std::to_string(file.PageCount()) + " páginas)", -1);
            else
                FLog->Page(entry.Page, TDamageKind::Page, "página ilegível (" + e.Message() + ")", -1);
            continue;
        }
        FDataPage = entry.Page;
        FSequence = entry.Sequence;
        FLine = 0;
        const std::vector<uint8_t>* doubts = FStore.Doubts(entry.Page, FData.data());
        // The store's doubts are copied. A page with none gets kSound for each line its header
        // counts, so FDoubt[l] is valid for every l that Next visits.
        if (doubts) FDoubt = *doubts;
        else FDoubt.assign(U16(FData.data() + 22), kSound);
        return true;
    }
    return false;
}

bool TScan::Next(uint32_t& page, uint16_t& line, uint64_t& recordNumber) {
    for (;;) {
        if (FDataPage != 0) {
            const uint32_t count = U16(FData.data() + 22);
            while (FLine < count) {
                const uint32_t l = FLine++;
                // A zero offset in the line's slot marks an empty line, which holds no record.
                if (U16(FData.data() + 24 + 4 * l) == 0) continue;
                if (FDoubt[l] == kDamaged) {
                    const std::string fault =
                        LineFault(FData.data(), FData.size(), l, count, FStore.Ods12(), FStore.Header().Next);
                    // Damage throws, so FLog is dereferenced below only when a log exists.
                    if (!FLog) Damage(FDataPage, fault);
                    FLog->Record(FDataPage, uint16_t(l), EPageDamage(FDataPage, fault, int(l), TDamageScope::Record));
                    continue;
                }
                const uint16_t flags = U16(FData.data() + U16(FData.data() + 24 + 4 * l) + 10);
                // Chain, fragment and blob lines are not primary versions, so they are skipped
                // without being logged.
                if (flags & (rfChain | rfFragment | rfBlob)) continue;
                if (FDoubt[l] == kBeside) {
                    // When in doubt, the row is left out and counted.
                    const std::string why =
                        DoubtText(FData.data(), FData.size(), l, kBeside, FStore.Ods12(), FStore.Header().Next);
                    if (!FLog) Damage(FDataPage, why);
                    FLog->Record(FDataPage, uint16_t(l), EPageDamage(FDataPage, why, int(l), TDamageScope::Record));
                    continue;
                }
                page = FDataPage;
                line = uint16_t(l);
                recordNumber = FSequence * FStore.MaxRecords() + l;
                return true;
            }
            FDataPage = 0;
        }
        if (!NextDataPage()) return false;
    }
}

}  // namespace ods
