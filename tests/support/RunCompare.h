#pragma once
// Two conversions of the same data compared from outside: the summary the
// log ends with, each destination table's rows, the refused rows.
#include <string>
#include <vector>

namespace testdb {

// The seventeen tables of the plan, in its order.
extern const char* const kPlanTables[17];

// The lines of a run's standard output from "Resumo" on.
std::vector<std::string> SummaryLines(const std::string& out);
// A table's rows as the engine's tool lists them, as a sorted set of records:
// the order of equal keys is no part of what the destination holds.
std::vector<std::string> SortedRows(const std::string& file, const std::string& table);
// The refused-rows file of the run whose HOME was `home`, without its header
// (which names the run's files and time).
std::string RefusedRowsBody(const std::string& home);

}  // namespace testdb
