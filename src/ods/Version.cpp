// Transaction states and the chase to the committed version.
#include "ods/Version.h"

#include <string>

#include "ods/Bytes.h"
#include "ods/Sqz.h"

namespace ods {

namespace {
// The longest record the engine stores: a bound for data that has no format yet
// (the differences an older version is rebuilt from).
constexpr size_t kMaxRecord = 65535;
}  // namespace

// Each inventory page holds 2-bit states after a 20-byte header, so 4096-byte pages hold
// (4096-20)·4 = 16304 transactions. Pages covering 0..Next come from tipPages, and past its end
// from the link at offset 16 of the previous page. A zero link, or more pages than the file has,
// is damage.
TTransactions::TTransactions(TStore& store, const std::vector<uint32_t>& tipPages)
    : FOit(store.Header().Oit), FNext(store.Header().Next), FReadOnly(store.Header().ReadOnly),
      FPerPage((store.Header().PageSize - 20) * 4) {
    TPageFile& file = store.File();
    const uint64_t needed = FNext / FPerPage + 1;
    std::vector<uint32_t> pages = tipPages;
    for (size_t i = 0; i < needed; ++i) {
        if (i >= pages.size()) {
            // The list ended early: the previous page links to the next.
            const uint32_t link = pages.empty() ? 0 : U32(file.Page(pages.back(), ptTip) + 16);
            if (link == 0 || i > file.PageCount())
                Damage(pages.empty() ? 0 : pages.back(), "falta a página do inventário de transações " + std::to_string(i));
            pages.push_back(link);
        }
        const uint8_t* p = file.Page(pages[i], ptTip);
        // Only the state bytes are kept, one vector per page.
        FStates.emplace_back(p + 20, p + store.Header().PageSize);
    }
}

TTxState TTransactions::State(uint64_t tx) const {
    // Transaction 0 and any transaction below the oldest interesting one count as committed.
    if (tx == 0 || tx < FOit) return TTxState::Committed;
    // Callers reject numbers past Next as damage (TVersionReader::Visible).
    if (tx > FNext) return FReadOnly ? TTxState::Committed : TTxState::Active;
    const uint64_t page = tx / FPerPage, n = tx % FPerPage;
    // Transaction 10, with 16304 per page, is at byte 2 of page 0, bits 4-5. A stored Active state
    // is returned as Dead.
    const auto state = TTxState((FStates[page][n / 4] >> (2 * (n % 4))) & 3);
    return state == TTxState::Active ? TTxState::Dead : state;
}

// Builds one version's full image into out. When reading from a prior, the version's own data are
// differences against FPrior (the newer image), decompressed into FData first; otherwise the data
// is decompressed whole. Either way the result must have the format's exact length, and each piece
// read is taken in FUsed.
void TVersionReader::Build(uint16_t relation, const TFormats& formats, const TRecordHeader& h, bool fromPrior,
                           std::vector<uint8_t>& out) {
    const TFormat* f = formats[h.Format];
    if (!f)
        Damage(h.Page, h.Line, TDamageScope::Record,
               "registro da linha " + std::to_string(h.Line) + " no formato " + std::to_string(h.Format) + ", que não existe");
    if (fromPrior) {
        FData.clear();
        FStore.ReadData(relation, h, FData, kMaxRecord, FUsed);
        if (!ApplyDifferences(FData, FPrior, out, f->Length) || out.size() != f->Length)
            Damage(h.Page, h.Line, TDamageScope::Chain, "diferenças inválidas na versão anterior da linha " + std::to_string(h.Line));
    } else {
        out.clear();
        FStore.ReadData(relation, h, out, f->Length, FUsed);
        if (out.size() != f->Length)
            Damage(h.Page, h.Line, TDamageScope::Record,
                   "registro da linha " + std::to_string(h.Line) + " com " + std::to_string(out.size()) +
                       " bytes; o formato tem " + std::to_string(f->Length));
    }
}

// Follows the version chain from the primary record at page and line until it reaches a version of
// a committed transaction, and returns that version's image and format. Returns false when that
// version is deleted or damaged, or when the chain ends first. At most PageCount steps are taken.
bool TVersionReader::Visible(uint16_t relation, const TFormats& formats, uint32_t page, uint16_t line, uint8_t& format,
                             std::vector<uint8_t>& image) {
    bool primary = true, fromPrior = false;
    const uint32_t bound = FStore.File().PageCount();
    for (uint32_t step = 0;; ++step) {
        if (step > bound) Damage(page, line, TDamageScope::Chain, "a cadeia de versões anteriores não termina");
        const TRecordHeader h = FStore.ReadHeader(relation, page, line);
        // Every back version must be a chain record rather than a fragment or blob, and must be
        // taken only once; this stops loops and records that share a version.
        if (!primary && (!(h.Flags & rfChain) || (h.Flags & (rfFragment | rfBlob))))
            Damage(page, line, TDamageScope::Chain, "esperava uma versão anterior na linha " + std::to_string(line));
        if (!primary && !FUsed.Take(page, line))
            Damage(page, line, TDamageScope::Chain,
                   "a versão anterior da linha " + std::to_string(line) +
                       " já foi lida (a cadeia de versões volta a ela, ou ela é de outro registro)");
        if (h.Flags & rfDamaged) return false;
        // A number never given: the header is garbage, whatever the inventory says of it.
        if (h.Tx > FTx.Next())
            Damage(page, line, primary ? TDamageScope::Record : TDamageScope::Chain,
                   "registro da linha " + std::to_string(line) + " da transação " + std::to_string(h.Tx) +
                       ", além da última do arquivo (" + std::to_string(FTx.Next()) + ")");
        TTxState state = FTx.State(h.Tx);
        // A backout a crash interrupted: the engine redoes it.
        if (primary && (h.Flags & rfGcActive)) state = TTxState::Dead;
        if (state == TTxState::Limbo) throw ELimboTx(h.Tx);
        if (state == TTxState::Committed) {
            // A committed deletion hides the row.
            if (h.Flags & rfDeleted) return false;
            Build(relation, formats, h, fromPrior, image);
            format = h.Format;
            return true;
        }
        if (h.BackPage == 0) return false;
        if (h.Flags & rfDelta) {
            // The back version is stored as differences against this image.
            Build(relation, formats, h, fromPrior, FNext);
            FPrior.swap(FNext);
            fromPrior = true;
        } else {
            // A back version stored whole needs no base.
            fromPrior = false;
        }
        page = h.BackPage;
        line = h.BackLine;
        primary = false;
    }
}

}  // namespace ods
