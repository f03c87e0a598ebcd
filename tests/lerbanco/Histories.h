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
    bool killedWriter = false;        // MORTA, LONGA, BLOBS and TIPOS hold versions of a writer killed mid-transaction
};

const std::vector<History>& Histories();

// The marker every text the killed writer writes holds, and pieces of its
// changes that the file shows when they reached it: a blob, a record longer
// than a page, an inserted row.
inline constexpr char kKilledMarker[] = "ZUMBI";
inline constexpr const char* kKilledTexts[] = {"ZUMBI blob", "ZUMBI abcdefghij", "ZUMBI novo"};

// Builds the history's file. With a killed writer, `beforeKill` gets a copy
// of the file taken just before the writer starts (its rows as committed).
void BuildHistory(const History& h, const std::string& file, const std::string& beforeKill);

}  // namespace lerbanco_test
