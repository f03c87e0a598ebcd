// The checks every line of a data page passes before any record of the page is used.
#include "ods/Doubt.h"

#include <cstdio>

#include "ods/Bytes.h"
#include "ods/Records.h"

namespace ods {

std::string LineFault(const uint8_t* p, size_t pageSize, uint32_t l, uint32_t count, bool ods12, uint64_t next) {
    const unsigned off = U16(p + 24 + 4 * l), len = U16(p + 26 + 4 * l);
    if (off < 24 + 4 * count || off + len > pageSize || len < 13)
        return "linha " + std::to_string(l) + " fora dos limites da página (posição " + std::to_string(off) + ", tamanho " +
               std::to_string(len) + ")";
    const uint8_t* rec = p + off;
    const uint16_t flags = U16(rec + 10);
    // Flags no engine writes, or that exclude each other, are no header at all.
    const uint16_t known = ods12 ? 0x07FF : 0x03FF;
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
        if (!TStore::ParseHeader(rec, uint16_t(len), ods12, h, at))
            return "linha " + std::to_string(l) + " com cabeçalho curto demais";
        if (h.Tx > next)
            return "linha " + std::to_string(l) + " da transação " + std::to_string(h.Tx) + ", além da última do arquivo (" +
                   std::to_string(next) + ")";
    }
    return {};
}

bool MarkDoubts(const uint8_t* p, size_t pageSize, bool ods12, uint64_t next, std::vector<uint8_t>& doubt) {
    const uint32_t count = U16(p + 22);
    doubt.clear();
    bool any = false;
    for (uint32_t l = 0; l < count && !any; ++l)
        any = U16(p + 24 + 4 * l) != 0 && !LineFault(p, pageSize, l, count, ods12, next).empty();
    if (!any) return false;
    doubt.assign(count, kSound);
    for (uint32_t l = 0; l < count; ++l)
        if (U16(p + 24 + 4 * l) != 0 && !LineFault(p, pageSize, l, count, ods12, next).empty()) doubt[l] = kDamaged;
    // A disk damages whole sectors: a record that shares one with a damaged
    // record may have lost bytes its own checks cannot see.
    constexpr unsigned kSector = 512;
    const auto placed = [&](uint32_t l, unsigned& first, unsigned& last) {
        const unsigned off = U16(p + 24 + 4 * l), len = U16(p + 26 + 4 * l);
        if (off == 0 || off < 24 + 4 * count || len == 0 || off + len > pageSize) return false;
        first = off / kSector;
        last = (off + len - 1) / kSector;
        return true;
    };
    std::vector<bool> hit(pageSize / kSector + 1, false);
    unsigned first = 0, last = 0;
    for (uint32_t l = 0; l < count; ++l)
        if (doubt[l] == kDamaged && placed(l, first, last))
            for (unsigned s = first; s <= last; ++s) hit[s] = true;
    for (uint32_t l = 0; l < count; ++l)
        if (doubt[l] == kSound && placed(l, first, last))
            for (unsigned s = first; s <= last && doubt[l] == kSound; ++s)
                if (hit[s]) doubt[l] = kBeside;
    return true;
}

std::string DoubtText(const uint8_t* p, size_t pageSize, uint32_t line, uint8_t doubt, bool ods12, uint64_t next) {
    if (doubt == kDamaged) return LineFault(p, pageSize, line, U16(p + 22), ods12, next);
    return "linha " + std::to_string(line) + " no mesmo setor do disco que um registro danificado";
}

}  // namespace ods
