#pragma once
// How much room the new database will take, estimated before anything is
// made: the structure file, which is copied whole, plus what the origin's
// rows of the tables to copy take in the origin's own pages, less what the
// structure's free pages can take in. The rows go into
// the new database with much the same columns, and there they also fill
// indexes the estimate leaves out, so the estimate stays below the real size
// (the benchmark bench/space_estimate.sh measures by how much): it never
// refuses a conversion that fits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbx {

struct TSpaceEstimate {
    uint64_t Structure = 0;      // bytes of the structure file
    uint64_t StructureFree = 0;  // of those, the bytes of its free pages
    uint64_t Rows = 0;           // bytes the tables' rows are estimated to take
    uint64_t Records = 0;        // the rows counted
    uint64_t Bytes() const { return Structure + (Rows > StructureFree ? Rows - StructureFree : 0); }
};

// Empty when it cannot be estimated: an origin on a server (its pages are not
// read here), or a file that cannot be read (its own check says why).
std::optional<TSpaceEstimate> EstimateDestinationSize(const std::string& structure, const std::string& origin,
                                                      const std::vector<std::string>& tables);

}  // namespace dbx
