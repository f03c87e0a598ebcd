#pragma once
// Which version of a record a new transaction sees: transaction states from
// the inventory pages, then the walk down the back versions, rebuilding
// versions stored as differences.
#include <array>
#include <cstdint>
#include <vector>

#include "ods/Format.h"
#include "ods/Records.h"

namespace ods {

enum class TTxState : uint8_t { Active = 0, Limbo = 1, Dead = 2, Committed = 3 };

// A record of a transaction left in limbo; the table's reader names the table.
class ELimboTx : public Exception {
public:
    explicit ELimboTx(uint64_t tx) : Exception("transação em limbo"), FTx(tx) {}
    uint64_t Tx() const { return FTx; }

private:
    uint64_t FTx;
};

class TTransactions {
public:
    // Reads the inventory pages (in sequence order) covering every transaction
    // up to the header's Next.
    TTransactions(TStore& store, const std::vector<uint32_t>& tipPages);
    // As a new transaction of the engine would see it, in a file nobody has
    // open: active counts as dead.
    TTxState State(uint64_t tx) const;
    // The last transaction number the header says was given: no record may carry a later one.
    uint64_t Next() const { return FNext; }

private:
    uint64_t FOit, FNext;
    bool FReadOnly;
    uint32_t FPerPage;
    std::vector<std::vector<uint8_t>> FStates;  // per inventory page, its 2-bit states
};

// The formats of one relation, by format number.
using TFormats = std::array<const TFormat*, 256>;

class TVersionReader {
public:
    TVersionReader(TStore& store, const TTransactions& transactions) : FStore(store), FTx(transactions) {}
    // The visible version of the record whose primary version is at (page, line):
    // false when there is none; else its format and decoded image.
    bool Visible(uint16_t relation, const TFormats& formats, uint32_t page, uint16_t line, uint8_t& format,
                 std::vector<uint8_t>& image);

private:
    void Build(uint16_t relation, const TFormats& formats, const TRecordHeader& h, bool fromPrior, std::vector<uint8_t>& out);

    TStore& FStore;
    const TTransactions& FTx;
    TUsedLines FUsed;  // pieces and older versions taken so far
    std::vector<uint8_t> FPrior, FData, FNext;
};

}  // namespace ods
