// Prints the program's estimate of a new database's size for a structure file
// and an origin, in bytes, as the pre-flight check computes it:
//   space_estimate <structure.fdb> <origin.fdb>
// Output: "estimate <bytes> structure <bytes> free <bytes> rows <bytes> records <n>".
#include <cstdio>
#include <string>
#include <vector>

#include "run/ConvPlan.h"
#include "dbx/SpaceEstimate.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <structure.fdb> <origin.fdb>\n", argv[0]);
        return 64;
    }
    std::vector<std::string> tables;
    for (const TPlanStep& step : kPlan) tables.emplace_back(step.table);
    const auto e = dbx::EstimateDestinationSize(argv[1], argv[2], tables);
    if (!e) {
        std::fprintf(stderr, "space_estimate: no estimate for %s\n", argv[2]);
        return 1;
    }
    std::printf("estimate %llu structure %llu free %llu rows %llu records %llu\n", (unsigned long long)e->Bytes(),
                (unsigned long long)e->Structure, (unsigned long long)e->StructureFree, (unsigned long long)e->Rows,
                (unsigned long long)e->Records);
    return 0;
}
