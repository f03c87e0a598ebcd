// A blob's header is a line of its table's data pages, found from the record
// number in its id; its pages hang from the header (level 1) or from blob
// pointer pages (level 2).
#include "ods/Blob.h"

#include <algorithm>

#include "ods/Bytes.h"

namespace ods {

// Only an id with all eight bytes zero counts as empty. ReadBlob then returns an empty `out`
// without reading any page.
bool IsEmptyBlobId(const uint8_t* id) {
    for (int i = 0; i < 8; ++i)
        if (id[i]) return false;
    return true;
}

namespace {
// The header fields as ReadBlob takes them from the line: LeadPage at +0, MaxSequence at +4,
// MaxSegment at +8, Flags at +10, Level at +12, Segments at +16 and Total at +20. Data or page
// references start at +28.
struct TBlobHeader {
    uint32_t LeadPage, MaxSequence, Segments, Total;
    uint16_t MaxSegment, Flags;
    uint8_t Level;
};

// The blob's bytes as its pages give them: a stream blob's as they are, a
// segmented one's without the u16 length before each segment. Nothing is
// copied twice, which matters for blobs of many megabytes.
class TBlobSink {
public:
    // The sink keeps references to the header and to `out`, so both must outlive it; ReadBlob
    // holds all three on its stack.
    TBlobSink(const TBlobHeader& h, std::string& out, uint32_t page, uint16_t line) : H(h), Out(out), FPage(page), FLine(line) {}

    void Feed(const uint8_t* p, size_t n) {
        // Stream blob: bytes are appended only up to Total and the rest is dropped. For example,
        // with Total 100, 90 bytes held and n 30, only 10 are appended.
        if (H.Flags & 32) {
            Out.append(reinterpret_cast<const char*>(p), std::min<size_t>(n, H.Total - std::min<size_t>(H.Total, Out.size())));
            return;
        }
        // Each segment is a little-endian u16 length followed by that many bytes. A length may
        // straddle two pages, so its bytes are collected one per step across Feed calls.
        while (n > 0) {
            if (FLeft == 0) {
                // Once the declared number of segments is read, the rest of the page is ignored
                // rather than read as a length.
                if (FSegments == H.Segments && FPrefixBytes == 0) return;  // bytes past the last segment
                // The first byte is the low one: bytes 0x10 then 0x01 give 0x0110, which is 272.
                FPrefix = uint16_t(FPrefix | (p[0] << (8 * FPrefixBytes)));
                ++p;
                --n;
                if (++FPrefixBytes < 2) continue;
                // A length over MaxSegment, or one that would take `out` past Total, is damage, so
                // `out` never grows beyond Total.
                if (FPrefix > H.MaxSegment) Bad();
                FLeft = FPrefix;
                FPrefix = 0;
                FPrefixBytes = 0;
                ++FSegments;
                if (Out.size() + FLeft > H.Total) Bad();
                continue;
            }
            const size_t take = std::min(FLeft, n);
            Out.append(reinterpret_cast<const char*>(p), take);
            FLeft -= take;
            p += take;
            n -= take;
        }
    }

    // Call this after the last Feed: a blob whose pages ended early fails only here.
    void Finish() {
        if (H.Flags & 32) {
            if (Out.size() != H.Total) Damage(FPage, "blob mais curto que o declarado na linha " + std::to_string(FLine));
            return;
        }
        // A segmented blob must end on a segment boundary, with exactly the declared segment count
        // and Total.
        if (FLeft != 0 || FPrefixBytes != 0 || FSegments != H.Segments || Out.size() != H.Total) Bad();
    }

private:
    [[noreturn]] void Bad() { Damage(FPage, "segmentos inválidos no blob da linha " + std::to_string(FLine)); }

    const TBlobHeader& H;
    std::string& Out;
    uint32_t FPage;
    uint16_t FLine;
    size_t FLeft = 0;  // bytes of the current segment still to come
    uint16_t FPrefix = 0;
    int FPrefixBytes = 0;
    uint32_t FSegments = 0;
};

// Feeds one blob page's used bytes.
void FeedPage(TPageFile& file, uint32_t page, uint32_t lead, uint32_t sequence, TBlobSink& sink, uint32_t headerPage,
              TBlobsRead& read) {
    const uint8_t* p = file.Page(page, ptBlob);
    // The page is claimed before its sequence is checked, so no page can feed two blobs or two
    // positions of one blob.
    if (!read.TakePage(page)) Damage(page, "página de blob já lida para outro valor ou outra posição do blob");
    // The lead page itself is exempt from the lead check. Every other page must name the lead page
    // at +16, and each page must carry the expected sequence at +20.
    if ((page != lead && U32(p + 16) != lead) || U32(p + 20) != sequence)
        Damage(page, "página de blob fora da sequência (esperava " + std::to_string(sequence) + " do blob da página " +
                         std::to_string(headerPage) + ")");
    const unsigned used = U16(p + 24);
    // The used count at +24 must fit after the 28-byte page header.
    if (28u + used > file.PageSize()) Damage(page, "página de blob com tamanho inválido");
    sink.Feed(p + 28, used);
}
}  // namespace

void ReadBlob(TStore& store, const TDataPages& pages, const uint8_t* id, std::string& out, TBlobsRead& read) {
    out.clear();
    if (IsEmptyBlobId(id)) return;
    TPageFile& file = store.File();
    const uint16_t relation = pages.Relation();
    // The record number is byte 3 as bits 32 to 39 over bytes 4 to 7; for example, id[3] = 1 and
    // U32 = 5 give 4294967301.
    const uint64_t number = (uint64_t(id[3]) << 32) | U32(id + 4);
    const uint16_t blobRelation = U16(id);
    const uint32_t maxRec = store.MaxRecords();
    const uint16_t line = uint16_t(number % maxRec);
    // A blob of another relation, or a sequence with no data page, gives page 0 and is reported as
    // a reference to a missing blob.
    const uint32_t page = blobRelation == relation ? pages.Find(number / maxRec) : 0;
    if (page == 0)
        Damage(0, "referência a um blob que não existe (tabela " + std::to_string(blobRelation) + ", registro " +
                      std::to_string(number) + ")");

    uint16_t length = 0;
    const uint8_t* rec = store.Line(relation, page, line, length);
    // A line shorter than the 28-byte header, or without bit 16 in the flags at +10, is refused.
    if (length < 28 || !(U16(rec + 10) & 16)) Damage(page, "esperava um blob na linha " + std::to_string(line));
    if (!read.TakeHeader(page, line)) Damage(page, "o blob da linha " + std::to_string(line) + " já foi lido para outro valor");
    const TBlobHeader h{U32(rec), U32(rec + 4), U32(rec + 16), U32(rec + 20), U16(rec + 8), U16(rec + 10), rec[12]};
    if (h.Flags & 128) Damage(page, "blob marcado como danificado na linha " + std::to_string(line));
    if (h.Level > 2) Damage(page, "blob de nível " + std::to_string(h.Level) + " na linha " + std::to_string(line));

    TBlobSink sink(h, out, page, line);
    // At level 0 the bytes lie in the line itself, after the header.
    if (h.Level == 0) {
        out.reserve(std::min<size_t>(h.Total, length - 28u));
        sink.Feed(rec + 28, length - 28u);
    } else {
        // A blob with more sequences than the file has pages is refused. This also bounds the
        // reserve below.
        if (h.MaxSequence >= file.PageCount()) Damage(page, "blob com páginas demais na linha " + std::to_string(line));
        std::vector<uint32_t> refs;
        // At levels 1 and 2 the rest of the line is a list of u32 page numbers; a trailing partial
        // entry is ignored.
        for (unsigned at = 28; at + 4 <= length; at += 4) refs.push_back(U32(rec + at));
        const unsigned ps = file.PageSize();
        // The reserve is capped by what the pages can hold, so a false Total cannot force a huge
        // allocation.
        out.reserve(std::min<size_t>(h.Total, size_t(h.MaxSequence + 1) * (ps - 28)));
        if (h.Level == 1) {
            if (refs.size() < size_t(h.MaxSequence) + 1) Damage(page, "blob com páginas em falta na linha " + std::to_string(line));
            for (uint32_t s = 0; s <= h.MaxSequence; ++s) FeedPage(file, refs[s], h.LeadPage, s, sink, page, read);
        } else {
            // Each pointer page holds (page size − 28) / 4 entries. With 4096-byte pages that is
            // 1017, so sequence 1017 opens the second pointer page.
            const uint32_t perPointer = (ps - 28) / 4;
            std::vector<uint32_t> entries;
            for (uint32_t s = 0; s <= h.MaxSequence; ++s) {
                // A pointer page is loaded only when a new one begins; `entries` is reused for the
                // sequences in between.
                if (s % perPointer == 0) {
                    const uint32_t index = s / perPointer;
                    if (index >= refs.size()) Damage(page, "blob com páginas em falta na linha " + std::to_string(line));
                    const uint8_t* bp = file.Page(refs[index], ptBlob);
                    if (!read.TakePage(refs[index])) Damage(refs[index], "página de ponteiros de blob já lida");
                    // A page is only accepted as a pointer page when bit 0x01 of its byte 1 is
                    // set.
                    if (!(bp[1] & 0x01)) Damage(refs[index], "esperava uma página de ponteiros de blob");
                    const unsigned used = U16(bp + 24);
                    if (28u + used > ps) Damage(refs[index], "página de blob com tamanho inválido");
                    entries.assign(used / 4, 0);
                    for (unsigned i = 0; i < used / 4; ++i) entries[i] = U32(bp + 28 + 4 * i);
                }
                const uint32_t at = s % perPointer;
                if (at >= entries.size()) Damage(refs[s / perPointer], "blob com páginas em falta");
                FeedPage(file, entries[at], h.LeadPage, s, sink, page, read);
            }
        }
    }
    // The totals are checked only after every page has been fed.
    sink.Finish();
}

}  // namespace ods
