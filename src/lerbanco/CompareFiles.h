#pragma once
// LerBanco --comparar: a conversion's origin and destination files, both read
// from their pages, compared table by table as the conversion's verification
// compares them; the report on standard output.
#include <ostream>
#include <string>

namespace lerbanco {

// Exit codes of the comparison, beside LerBanco's own.
enum TCompareCode { kEqual = 0, kFileRefused = 1, kTableStopped = 3, kDiffer = 7 };

// Every table of the destination that the origin has too, sorted by name:
// "NOME<TAB>destino: N<TAB>conferidas: C<TAB>diferentes: D<TAB>ausentes: A",
// then its difference lines and its deliberate changes, indented. Refusals
// and read failures go to `errors`.
int CompareFiles(const std::string& origin, const std::string& destination, std::ostream& out, std::ostream& errors);

}  // namespace lerbanco
