#pragma once
// The comparison of one copied table with its origin: every row of the
// destination, read from the file's pages, against the origin's row of the
// same key (or the same values, where no key is known), value by value on the
// columns the copy matched, after the same conversions as the copy: the
// destination fields' own (types, scales, character sets) and the
// conversion's rules, each known by name.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "proof/RefusedRows.h"

namespace dbx {
class TDataSet;
}

namespace proof {

// Difference lines kept per table; the rest are counted.
constexpr size_t kShownDifferences = 20;

enum class TDiffKind {
    Changed,  // a row of both, with values that differ
    Missing,  // an origin row the copy did not refuse, absent from the destination
    Extra,    // a destination row with no origin row
};

struct TColumnDiff {
    std::string column, origin, destination;  // the values as text
};

struct TDifference {
    TDiffKind kind = TDiffKind::Changed;
    std::string key;  // "[CLI_ID = 3]": the key's values, or every value where there is no key
    std::vector<TColumnDiff> columns;  // Changed only
};

struct TTableResult {
    std::string table;
    int64_t destination = 0;  // rows read from the destination
    int64_t verified = 0;     // destination rows equal to their origin row
    int64_t differing = 0;    // destination rows that differ, or have no origin row
    int64_t missing = 0;      // origin rows neither refused nor in the destination
    int64_t excused = 0;      // origin rows the copy refused, left out
    bool excusedByKey = false;  // the refused rows were matched by key (not by place)
    std::vector<TDifference> shown;  // the first kShownDifferences
    int64_t notShown = 0;
    // Values the conversion changed on purpose, by the name of the change.
    std::map<std::string, int64_t> conversions;
    bool keyed = false;       // rows matched by a key (not as a multiset)
    bool interrupted = false; // stopped by the progress callback

    int64_t Differences() const { return differing + missing; }
};

struct TTableInput {
    std::string table;
    dbx::TDataSet* origin = nullptr;       // open on its first row; read forward
    dbx::TDataSet* destination = nullptr;  // open on its first row; read forward
    // The destination's primary key; empty, or a column the copy did not match:
    // rows are matched as a multiset of their values.
    std::vector<std::string> key;
    // Origin rows the copy refused (null: none): they are not expected in the
    // destination. Matched by key where `key` is matched and the rows were
    // added by key, otherwise by their place in the reading order.
    const TRefusedRows* refused = nullptr;
    // The origin rows the copy read, when it gave up before the end: the rows
    // after them never reached the destination and are no difference. -1: all.
    int64_t originRows = -1;
};

// Called now and then with the destination rows compared so far; false stops
// the comparison (the result says it was interrupted).
using TProgress = std::function<bool(int64_t rows)>;

// Fails as the reading of either table fails, or when the columns cannot be
// matched (the copy then copied nothing either).
TTableResult CompareTable(const TTableInput& input, const TProgress& progress = nullptr);

}  // namespace proof
