#pragma once
// A table of the origin compared with the same table of a destination file
// read from its pages, never through the engine: what the engine's side
// changed in the file is seen as it is on disk.
#include <string>
#include <vector>

#include "proof/TableProof.h"

namespace dbx {
class TOrigin;
}
namespace ods {
class TDatabase;
}

namespace proof {

struct TProofTable {
    std::string table;
    std::vector<std::string> key;  // the destination's primary key; empty: rows matched whole
    TRefusedRows refused;          // see TTableInput
    int64_t originRows = -1;       // see TTableInput
};

struct TProofResult : TTableResult {
    // Damaged pages met in the destination's file (its rows there could not be compared).
    std::vector<std::string> destinationDamage;
};

// Fails when either side's table cannot be read (the destination's failure
// names the file's table) or its columns cannot be matched.
TProofResult CompareWithOrigin(dbx::TOrigin& origin, const ods::TDatabase& destination, const TProofTable& table,
                               const TProgress& progress = nullptr);

}  // namespace proof
