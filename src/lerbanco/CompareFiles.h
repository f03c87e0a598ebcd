#pragma once
// LerBanco --comparar: a conversion's origin and destination files, both read
// from their pages, compared table by table as the conversion's verification
// compares them; the report on standard output.
#include <optional>
#include <ostream>
#include <string>

namespace lerbanco {

// Exit codes of the comparison, beside LerBanco's own.
enum TCompareCode { kEqual = 0, kFileRefused = 1, kTableStopped = 3, kDiffer = 7, kRefusedRowsFileRefused = 8 };

// Every table of the destination that the origin has too, sorted by name:
// "NOME<TAB>destino: N<TAB>conferidas: C<TAB>diferentes: D<TAB>ausentes: A",
// then its difference lines and its deliberate changes, indented. Refusals
// and read failures go to `errors`.
//
// With `refusedRows`, the run's file of refused rows: its rows are excused by
// their key, as the run's verification excuses them, and each table's line
// ends with "<TAB>recusadas: R" (the origin rows excused). A file that is not
// one is refused (kRefusedRowsFileRefused) before anything is compared.
int CompareFiles(const std::string& origin, const std::string& destination,
                 const std::optional<std::string>& refusedRows, std::ostream& out, std::ostream& errors);

}  // namespace lerbanco
