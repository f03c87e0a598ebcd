// A natural scan, as the engine's own: record number = (pointer-page sequence
// x data pages per pointer page + slot) x records per data page + line.
#include "ods/Scan.h"

#include <cstdio>
#include <string>

#include "ods/Bytes.h"

namespace ods {

TScan::TScan(TStore& store, const TDataPages& pages, TDamageLog* log) : FStore(store), FPages(pages), FLog(log) {}

bool TScan::NextDataPage() {
    TPageFile& file = FStore.File();
    while (FNext < FPages.Pages().size()) {
        const TDataPages::TEntry entry = FPages.Pages()[FNext++];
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
        MarkDoubts();
        return true;
    }
    return false;
}

std::string TScan::LineFault(uint32_t l, uint32_t count) const {
    const uint8_t* p = FData.data();
    const unsigned off = U16(p + 24 + 4 * l), len = U16(p + 26 + 4 * l);
    if (off < 24 + 4 * count || off + len > FData.size() || len < 13)
        return "linha " + std::to_string(l) + " fora dos limites da página (posição " + std::to_string(off) + ", tamanho " +
               std::to_string(len) + ")";
    const uint8_t* rec = p + off;
    const uint16_t flags = U16(rec + 10);
    // Flags no engine writes, or that exclude each other, are no header at all.
    const uint16_t known = FStore.Ods12() ? 0x07FF : 0x03FF;
    bool bad = (flags & ~known) != 0 || ((flags & rfChain) && (flags & rfFragment));
    if (flags & rfBlob) bad = bad || (flags & (rfDeleted | rfChain | rfFragment | rfIncomplete)) || rec[12] > 2;
    if (bad) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", flags);
        return "linha " + std::to_string(l) + " com cabeçalho impossível (marcas 0x" + hex + ")";
    }
    // A version's transaction is checked again when it is read; here every
    // line's is, so that a garbled header is known before its neighbours are
    // read (a blob header holds no transaction).
    if (!(flags & rfBlob)) {
        TRecordHeader h;
        size_t at = 0;
        if (!TStore::ParseHeader(rec, uint16_t(len), FStore.Ods12(), h, at))
            return "linha " + std::to_string(l) + " com cabeçalho curto demais";
        if (h.Tx > FStore.Header().Next)
            return "linha " + std::to_string(l) + " da transação " + std::to_string(h.Tx) +
                   ", além da última do arquivo (" + std::to_string(FStore.Header().Next) + ")";
    }
    return {};
}

void TScan::MarkDoubts() {
    const uint8_t* p = FData.data();
    const uint32_t count = U16(p + 22);
    FDoubt.assign(count, kSound);
    bool any = false;
    for (uint32_t l = 0; l < count; ++l)
        if (U16(p + 24 + 4 * l) != 0 && !LineFault(l, count).empty()) {
            FDoubt[l] = kDamaged;
            any = true;
        }
    if (!any) return;
    // A disk damages whole sectors: a record that shares one with a damaged
    // record may have lost bytes its own checks cannot see.
    constexpr unsigned kSector = 512;
    const auto placed = [&](uint32_t l, unsigned& first, unsigned& last) {
        const unsigned off = U16(p + 24 + 4 * l), len = U16(p + 26 + 4 * l);
        if (off == 0 || off < 24 + 4 * count || len == 0 || off + len > FData.size()) return false;
        first = off / kSector;
        last = (off + len - 1) / kSector;
        return true;
    };
    std::vector<bool> hit(FData.size() / kSector + 1, false);
    unsigned first = 0, last = 0;
    for (uint32_t l = 0; l < count; ++l)
        if (FDoubt[l] == kDamaged && placed(l, first, last))
            for (unsigned s = first; s <= last; ++s) hit[s] = true;
    for (uint32_t l = 0; l < count; ++l)
        if (FDoubt[l] == kSound && placed(l, first, last))
            for (unsigned s = first; s <= last && FDoubt[l] == kSound; ++s)
                if (hit[s]) FDoubt[l] = kBeside;
}

bool TScan::Next(uint32_t& page, uint16_t& line, uint64_t& recordNumber) {
    for (;;) {
        if (FDataPage != 0) {
            const uint32_t count = U16(FData.data() + 22);
            while (FLine < count) {
                const uint32_t l = FLine++;
                if (U16(FData.data() + 24 + 4 * l) == 0) continue;
                if (FDoubt[l] == kDamaged) {
                    const std::string fault = LineFault(l, count);
                    if (!FLog) Damage(FDataPage, fault);
                    FLog->Record(FDataPage, uint16_t(l), EPageDamage(FDataPage, fault, int(l), TDamageScope::Record));
                    continue;
                }
                const uint16_t flags = U16(FData.data() + U16(FData.data() + 24 + 4 * l) + 10);
                if (flags & (rfChain | rfFragment | rfBlob)) continue;
                if (FDoubt[l] == kBeside) {
                    // When in doubt, the row is left out and counted.
                    const std::string why = "linha " + std::to_string(l) +
                                            " no mesmo setor do disco que um registro danificado";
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
