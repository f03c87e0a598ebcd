#pragma once
// The comparison's report in words (Portuguese, UTF-8): the same lines in the
// conversion's log and in LerBanco's output.
#include <string>
#include <vector>

#include "proof/TableProof.h"

namespace proof {

// "Cli [CLI_ID = 3]: CLI_NOME na origem 'Ana', no destino 'ANA'", or a row
// absent from one side.
std::string DifferenceText(const std::string& table, const TDifference& d);
// The differences beyond those shown.
std::string NotShownText(const std::string& table, int64_t count);
// A deliberate change, by its name, with the values it changed.
std::string ConversionText(const std::string& table, const std::string& name, int64_t values);
// Every line of a table's report: its differences, then its deliberate changes.
std::vector<std::string> DifferenceLines(const TTableResult& r);
std::vector<std::string> ConversionLines(const TTableResult& r);

}  // namespace proof
