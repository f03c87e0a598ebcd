// Pointer-page chains, data-page lines and record versions, each checked
// against the page it came from before a byte of it is used.
#include "ods/Records.h"

#include <algorithm>
#include <set>
#include <string>

#include "ods/Bytes.h"
#include "ods/Doubt.h"
#include "ods/Sqz.h"

namespace ods {

// Keeps its own view of the file, and so its own cache. FMaxRecords bounds a page's line count,
// for example 480 for 8192-byte pages. FDpPerPp at 8192 is 1632 for ODS 12 (rounded down to a
// multiple of 8) and 1920 otherwise.
TStore::TStore(const TPageFile& file, const THeader& header) : FFile(file), FHeader(header) {
    const unsigned ps = header.PageSize;
    FMaxRecords = (ps - 28) / 17;
    FDpPerPp = header.Major == 12 ? ((ps - 32) * 8 / 40) / 8 * 8 : (ps - 32) * 8 / 34;
}

std::vector<uint16_t> TStore::Relations() const {
    std::vector<uint16_t> r;
    // Collapses consecutive keys of the same relation into one entry.
    for (const auto& [key, page] : FPointerPages)
        if (r.empty() || r.back() != key.first) r.push_back(key.first);
    return r;
}

// Follows sequences from 0 up to the first gap, so a missing sequence 2 also drops 3 and later.
// firstIfUnlisted, where it is not 0, is used only when no sequence is listed.
std::vector<uint32_t> TStore::PointerPages(uint16_t relation, uint32_t firstIfUnlisted) const {
    std::vector<uint32_t> pages;
    for (uint32_t seq = 0;; ++seq) {
        auto it = FPointerPages.find({relation, seq});
        if (it == FPointerPages.end()) break;
        pages.push_back(it->second);
    }
    if (pages.empty() && firstIfUnlisted != 0) pages.push_back(firstIfUnlisted);
    return pages;
}

const uint8_t* TStore::Line(uint16_t relation, uint32_t page, uint16_t line, uint16_t& length) {
    const uint8_t* p = FFile.Page(page, ptData);
    if (U16(p + 20) != relation)
        Damage(page, "página de dados da tabela " + std::to_string(U16(p + 20)) + ", esperava " + std::to_string(relation));
    const unsigned count = U16(p + 22);
    if (count > FMaxRecords) Damage(page, "número de linhas inválido (" + std::to_string(count) + ")");
    if (line >= count) Damage(page, line, TDamageScope::Record, "referência à linha " + std::to_string(line) + ", que não existe");
    const unsigned off = U16(p + 24 + 4 * line), len = U16(p + 26 + 4 * line);
    if (off == 0) Damage(page, line, TDamageScope::Record, "referência à linha " + std::to_string(line) + ", que está vazia");
    // A line must start past the index (36 for 3 lines), end inside the page and hold at least the
    // 13-byte header.
    if (off < 24 + 4 * count || off + len > FHeader.PageSize || len < 13)
        Damage(page, line, TDamageScope::Record, "linha " + std::to_string(line) + " fora dos limites da página (posição " + std::to_string(off) +
                         ", tamanho " + std::to_string(len) + ")");
    // A line the page's doubt marks flag is refused before any of its bytes are used.
    if (const std::vector<uint8_t>* doubts = Doubts(page, p); doubts && (*doubts)[line] != kSound)
        Damage(page, line, TDamageScope::Record, DoubtText(p, FHeader.PageSize, line, (*doubts)[line], Ods12(), FHeader.Next));
    length = uint16_t(len);
    return p + off;
}

const std::vector<uint8_t>* TStore::Doubts(uint32_t page, const uint8_t* bytes) {
    // Per-page judgement: 0 means not yet judged, 1 sound, 2 has doubts. A change in page count
    // resets every judgement, and only pages with doubts keep a vector.
    if (FJudged.size() != FFile.PageCount()) FJudged.assign(FFile.PageCount(), 0);
    if (page >= FJudged.size()) return nullptr;
    if (FJudged[page] == 0) {
        std::vector<uint8_t> doubt;
        FJudged[page] = MarkDoubts(bytes, FHeader.PageSize, Ods12(), FHeader.Next, doubt) ? 2 : 1;
        if (FJudged[page] == 2) FDoubts[page] = std::move(doubt);
    }
    return FJudged[page] == 2 ? &FDoubts[page] : nullptr;
}

// The data starts at 13, at 16 for ODS 12 with a long transaction number, or at 22 when a fragment
// link follows. In the first two cases the fragment fields stay 0.
bool TStore::ParseHeader(const uint8_t* rec, uint16_t length, bool ods12, TRecordHeader& h, size_t& dataAt) {
    if (length < 13) return false;
    h.Tx = U32(rec);
    h.BackPage = U32(rec + 4);
    h.BackLine = U16(rec + 8);
    h.Flags = U16(rec + 10);
    h.Format = rec[12];
    h.FragPage = 0;
    h.FragLine = 0;
    dataAt = 13;
    if (h.Flags & rfIncomplete) {
        if (length < 22) return false;
        if (ods12 && (h.Flags & rfLongTx)) h.Tx |= uint64_t(U16(rec + 14)) << 32;
        h.FragPage = U32(rec + 16);
        h.FragLine = U16(rec + 20);
        dataAt = 22;
    } else if (ods12 && (h.Flags & rfLongTx)) {
        if (length < 16) return false;
        h.Tx |= uint64_t(U16(rec + 14)) << 32;
        dataAt = 16;
    }
    return true;
}

TRecordHeader TStore::ReadHeader(uint16_t relation, uint32_t page, uint16_t line) {
    uint16_t length = 0;
    const uint8_t* rec = Line(relation, page, line, length);
    TRecordHeader h;
    size_t at = 0;
    if (!ParseHeader(rec, length, Ods12(), h, at))
        Damage(page, line, TDamageScope::Record, "cabeçalho de registro inválido na linha " + std::to_string(line));
    // ParseHeader does not know the location, so ReadData relies on these two fields being set
    // here.
    h.Page = page;
    h.Line = line;
    return h;
}

// Decompresses the head line, then appends each fragment to out. The seen set catches a chain that
// loops back within this record, and used catches a piece another record already claimed.
void TStore::ReadData(uint16_t relation, const TRecordHeader& h, std::vector<uint8_t>& out, size_t limit,
                      TUsedLines& used) {
    uint16_t length = 0;
    const uint8_t* rec = Line(relation, h.Page, h.Line, length);
    TRecordHeader piece;
    size_t at = 0;
    if (!ParseHeader(rec, length, Ods12(), piece, at))
        Damage(h.Page, h.Line, TDamageScope::Record, "cabeçalho de registro inválido na linha " + std::to_string(h.Line));
    if (!Decompress(rec + at, length - at, out, limit))
        Damage(h.Page, h.Line, TDamageScope::Record, "compressão inválida no registro da linha " + std::to_string(h.Line));
    uint32_t page = piece.FragPage;
    uint16_t line = piece.FragLine;
    bool more = (piece.Flags & rfIncomplete) != 0;
    std::set<std::pair<uint32_t, uint16_t>> seen{{h.Page, h.Line}};
    while (more) {
        if (!seen.insert({page, line}).second)
            Damage(page, line, TDamageScope::Chain, "a cadeia de fragmentos volta à linha " + std::to_string(line));
        if (!used.Take(page, line))
            Damage(page, line, TDamageScope::Chain, "o fragmento da linha " + std::to_string(line) + " já foi lido como parte de outro registro");
        rec = Line(relation, page, line, length);
        // Reading the flags is covered by Line, which guarantees at least 13 bytes.
        const uint16_t flags = U16(rec + 10);
        if (!(flags & rfFragment))
            Damage(page, line, TDamageScope::Chain, "esperava um fragmento de registro na linha " + std::to_string(line));
        // A tail piece is read after 13 bytes whatever header it was written with:
        // zeros left between read as no-op controls.
        size_t dataAt = (flags & rfIncomplete) ? 22 : (Ods12() && (flags & rfLongTx)) ? 16 : 13;
        if (length < dataAt) Damage(page, line, TDamageScope::Chain, "fragmento curto demais na linha " + std::to_string(line));
        if (!Decompress(rec + dataAt, length - dataAt, out, limit))
            Damage(page, line, TDamageScope::Chain, "compressão inválida no fragmento da linha " + std::to_string(line));
        more = (flags & rfIncomplete) != 0;
        if (more) {
            // The link to the next piece exists only on an incomplete piece, at 16 for the page
            // and at 20 for the line.
            const uint32_t nextPage = U32(rec + 16);
            line = U16(rec + 20);
            page = nextPage;
        }
    }
}

}  // namespace ods
