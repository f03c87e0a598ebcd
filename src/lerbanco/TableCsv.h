#pragma once
// A table the reader gives, as LerBanco prints it: its header and rows as CSV
// lines (see CsvText.h for each value).
#include <ostream>
#include <string>
#include <vector>

#include "ods/Database.h"

namespace lerbanco {

// One line on stderr for each column left out (computed, array), in Portuguese.
std::vector<std::string> SkippedColumnNotes(const ods::TTable& table);

// The header line: the column names, quoted like every text.
std::string HeaderLine(const ods::TTable& table);
// One value of a column as a CSV field; "" for NULL.
std::string Field(const ods::TColumn& column, const ods::TValue& value);

// Writes the header and every readable row, in record-number order, and
// returns the damage the reader passed over (records, pages and values left
// out). With `recordNumbers` each line starts with the row's record number
// (the header's with "#"): the tests join the engine's RDB$DB_KEY on it.
// Fails with the reader's EDamaged, ELimbo or EReadError, or EConvertError
// for a text its character set cannot hold; the lines before the failure are
// already written. Stops when `out` fails.
ods::TDamageReport WriteCsv(const ods::TDatabase& db, const ods::TTable& table, std::ostream& out,
                            bool recordNumbers = false);

}  // namespace lerbanco
