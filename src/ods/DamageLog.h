#pragma once
// The damage met while one table is read, kept as its report: one entry per
// damaged page, each fault of the page folded into it with what it cost, and
// the Portuguese line the report gives for it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ods/Database.h"
#include "ods/PageFile.h"

namespace ods {

class TDamageLog {
public:
    // The record that starts at (page, line) is left out because of `e`
    // (which may name another page: a piece or an older version of it).
    void Record(uint32_t page, uint16_t line, const EPageDamage& e);
    // A value of the record at (page, line) is set to null: its blob cannot be
    // read (kind Blob, on `damagedPage`), or its bytes cannot be converted to
    // the column's type (kind Value).
    void Value(uint32_t page, uint16_t line, TDamageKind kind, uint32_t damagedPage, const std::string& why);
    // A whole page left out, or one whose loss is none (a pointer page whose
    // data pages were found otherwise). `rowsLost` -1 when unknown.
    void Page(uint32_t page, TDamageKind kind, const std::string& text, int64_t rowsLost);

    const TDamageReport& Report() const { return FReport; }
    bool Empty() const { return FReport.Empty(); }

private:
    // The faults of one page's records, for its line of the report.
    struct TRecords {
        std::vector<uint16_t> Lines;
        std::string First;  // the first fault, as said
        uint64_t Rows = 0, Values = 0;
    };
    TDamage& Entry(uint32_t page, TDamageKind kind, int line);
    void Retell(uint32_t page);

    TDamageReport FReport;
    std::map<uint32_t, size_t> FIndex;  // page -> its entry
    std::map<uint32_t, TRecords> FRecords;
};

}  // namespace ods
