// A natural scan, as the engine's own: record number = (pointer-page sequence
// x data pages per pointer page + slot) x records per data page + line.
#include "ods/Scan.h"

#include <string>

#include "ods/Bytes.h"

namespace ods {

TScan::TScan(TStore& store, uint16_t relation, std::vector<uint32_t> pointerPages)
    : FStore(store), FRelation(relation), FPointerPages(std::move(pointerPages)) {}

bool TScan::NextDataPage() {
    TPageFile& file = FStore.File();
    const uint32_t perPp = FStore.DataPagesPerPointer();
    for (;;) {
        if (!FHavePointer) {
            if (FPp >= FPointerPages.size()) return false;
            // PointerPages() checked each page's relation, sequence and count.
            file.CopyPage(FPointerPages[FPp], ptPointer, FPointer);
            FHavePointer = true;
            FSlot = 0;
        }
        const uint32_t count = U16(FPointer.data() + 24);
        if (count > perPp) Damage(FPointerPages[FPp], "contagem de páginas de dados inválida");
        while (FSlot < count) {
            const uint32_t slot = FSlot++;
            const uint32_t page = U32(FPointer.data() + 32 + 4 * slot);
            if (page == 0) continue;
            // Pages that hold no primary versions, which the engine skips too.
            if (FStore.Ods12() && (FPointer[32 + 4 * perPp + slot] & (0x08 | 0x10))) continue;
            file.CopyPage(page, ptData, FData);
            CheckDataPage(FData.data(), page, file.PageSize(), FRelation, FStore.MaxRecords());
            FSequence = uint64_t(FPp) * perPp + slot;
            if (U32(FData.data() + 16) != FSequence)
                Damage(page, "página de dados de sequência " + std::to_string(U32(FData.data() + 16)) + ", esperava " +
                                 std::to_string(FSequence));
            FDataPage = page;
            FLine = 0;
            return true;
        }
        FHavePointer = false;
        ++FPp;
    }
}

bool TScan::Next(uint32_t& page, uint16_t& line, uint64_t& recordNumber) {
    for (;;) {
        if (FDataPage != 0) {
            const uint32_t count = U16(FData.data() + 22);
            while (FLine < count) {
                const uint32_t l = FLine++;
                const uint8_t* slot = FData.data() + 24 + 4 * l;
                const unsigned off = U16(slot);
                if (off == 0) continue;
                const uint16_t flags = U16(FData.data() + off + 10);
                if (flags & (2 | 4 | 16)) continue;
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
