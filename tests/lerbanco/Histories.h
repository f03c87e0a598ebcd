#pragma once
// Database files whose histories leave every structure the reader has to
// follow: back versions stored whole and as differences, delete stubs, the
// versions of a writer killed mid-transaction, records of older formats
// (columns added, dropped, retyped), records longer than a page, blobs of
// levels 0 to 2, a table over several pointer pages; at page sizes 4096, 8192
// and 16384, and one database of dialect 1. Made with the engine's own tool.
#include <string>
#include <vector>

namespace lerbanco_test {

struct History {
    std::string name;
    unsigned pageSize = 4096;
    int dialect = 3;
    std::vector<std::string> tables;  // its user tables, sorted by name
    bool killedWriter = false;        // MORTA holds the versions of a writer killed mid-transaction
};

const std::vector<History>& Histories();

// The marker every change of the killed writer writes into MORTA.
inline constexpr char kKilledMarker[] = "ZUMBI";

// Builds the history's file. With a killed writer, `beforeKill` gets a copy
// of the file taken just before the writer starts (its MORTA as committed).
void BuildHistory(const History& h, const std::string& file, const std::string& beforeKill);

}  // namespace lerbanco_test
