// Two conversions compared from outside (see RunCompare.h).
#include "RunCompare.h"

#include <algorithm>

#include "Isql.h"
#include "Shell.h"

namespace testdb {

const char* const kPlanTables[17] = {"Emp",         "Cli",         "Forn",        "GrpNutr",        "GrpProd",
                                     "Usr",         "CliCont",     "Prod",        "Nutr",           "IcpGrpProd",
                                     "Form",        "RelCliProd",  "RelProdNutr", "RelFormNutr",    "RelFormProd",
                                     "RelCliProdNutr", "RelFormProdNutr"};

std::vector<std::string> SummaryLines(const std::string& out) {
    const std::vector<std::string> lines = Lines(out);
    // rfind(…, 0) == 0 tests whether a line starts with "Resumo"; when no line does, `at` is end
    // and the result is empty.
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Resumo", 0) == 0; });
    return {at, lines.end()};
}

std::vector<std::string> SortedRows(const std::string& file, const std::string& table) {
    const std::string listed = IsqlList(file, "SELECT * FROM " + table + ";");
    std::vector<std::string> records;
    std::string current;
    // Records are the listing's blocks separated by empty lines, each kept as its lines joined
    // with "\n".
    for (const std::string& line : Lines(listed)) {
        if (line.empty()) {
            if (!current.empty()) records.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    // The last block may have no empty line after it.
    if (!current.empty()) records.push_back(current);
    // Sorting makes two listings with the same rows in different orders compare equal.
    std::sort(records.begin(), records.end());
    return records;
}

std::string RefusedRowsBody(const std::string& home) {
    const std::string bytes = ReadBytes(home + "/Documents/Calvorinde/temp/ConvCalvorinde_rejeitados.sql");
    // The body keeps the leading CRLF; without the marker the whole file returns, header included,
    // and a missing file gives "".
    const size_t at = bytes.find("\r\n-- Recusada");
    return at == std::string::npos ? bytes : bytes.substr(at);
}

}  // namespace testdb
