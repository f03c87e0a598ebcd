#pragma once
// What became of one table of a run: its rows in the origin and in the
// destination, the rows refused, the rows the origin's damage cost and the
// values lost from rows that were kept.
#include <cstdint>
#include <string>
#include <vector>

#include "proof/RefusedRows.h"

enum class TTableState {
    NotReached,   // the run ended (stopped or failed) before its task
    Missing,      // the origin has no such table (its count failed with SQL code -204)
    Failed,       // the copy gave up before its first row (origin, destination or field failure)
    Copied,       // every origin row was read
    Interrupted,  // the user stopped the run in the middle of it
    DestinationFailed,  // the destination's storage failed in the middle of it: nothing of it is counted there
};

struct TTableTally {
    std::string table;
    TTableState state = TTableState::NotReached;
    int64_t origin = 0;       // the origin's count at the table's start
    int64_t read = 0;         // origin rows read
    int64_t destination = 0;  // count(*) of the destination table after its commit
    int64_t refused = 0;      // at post or at apply
    int64_t valuesLost = 0;   // values left null or default in rows that were kept
    int64_t damaged = 0;      // origin rows left out because their pages are damaged (not in `origin`)
    bool damageUnknown = false;  // a damaged page whose rows could not be counted
    // What the copy learned for the verification at the end of the run: the
    // destination's key, and each refused row by its key (where the key's
    // columns were copied) and by where in the origin's reading order (1 for
    // the first row read) it stood.
    std::vector<std::string> key{};
    proof::TRefusedRows refusedRows{};
    int64_t verified = -1;    // rows the verification found equal to the origin's; -1: not verified
    int64_t differing = 0;    // destination rows that differ from the origin's or have none there
    int64_t missing = 0;      // origin rows neither refused nor in the destination

    bool HasNumbers() const { return state == TTableState::Copied || state == TTableState::Interrupted; }
    // Rows read that are neither in the destination nor refused. Only rows this
    // run read count: an interrupted table's unread rows are not lost.
    int64_t Unaccounted() const { return read - destination - refused; }
    // Origin rows never read although the table was not stopped (the copy gave
    // up in the middle). Rows added to the origin after its count are no loss.
    int64_t Unread() const { return state == TTableState::Copied && origin > read ? origin - read : 0; }
};
