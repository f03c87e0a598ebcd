// The comparison's report in words (see ProofText.h).
#include "proof/ProofText.h"

namespace proof {

// Missing and Extra rows return with the key alone. Only Changed falls through to list its
// columns, joined by "; ", as in "...: A na origem 1, no destino 2; B na origem 'x', no destino
// 'y'".
std::string DifferenceText(const std::string& table, const TDifference& d) {
    std::string text = table + " " + d.key + ": ";
    switch (d.kind) {
        case TDiffKind::Missing: return text + "linha da origem que não está no destino";
        case TDiffKind::Extra: return text + "linha do destino que não está na origem";
        case TDiffKind::Changed: break;
    }
    for (size_t i = 0; i < d.columns.size(); ++i) {
        const TColumnDiff& c = d.columns[i];
        text += (i ? "; " : "") + c.column + " na origem " + c.origin + ", no destino " + c.destination;
    }
    return text;
}

// A count of 1 takes the singular "diferença". DifferenceLines calls this only when notShown is
// above zero.
std::string NotShownText(const std::string& table, int64_t count) {
    return table + ": mais " + std::to_string(count) + (count == 1 ? " diferença" : " diferenças") +
           " além das listadas";
}

std::string ConversionText(const std::string& table, const std::string& name, int64_t values) {
    return table + ": " + name + ": " + std::to_string(values) + (values == 1 ? " valor" : " valores");
}

// The shown differences come first, then one closing line for those beyond them.
std::vector<std::string> DifferenceLines(const TTableResult& r) {
    std::vector<std::string> lines;
    for (const TDifference& d : r.shown) lines.push_back(DifferenceText(r.table, d));
    if (r.notShown > 0) lines.push_back(NotShownText(r.table, r.notShown));
    return lines;
}

std::vector<std::string> ConversionLines(const TTableResult& r) {
    std::vector<std::string> lines;
    // One line for each named deliberate change, with the number of values it changed.
    for (const auto& [name, values] : r.conversions) lines.push_back(ConversionText(r.table, name, values));
    return lines;
}

}  // namespace proof
