// A report of damage, one line per page, in the words the support desk reads.
#include "ods/DamageLog.h"

namespace ods {

// Keeps one report line per damaged page for TDamageLog. Record and Value fold one record's fault
// into the page's TRecords tally, and Retell rewrites the page's TDamage text and counts from that
// tally. Page writes a whole-page entry directly. Entry keeps one TDamage per page through FIndex.
// The report's totals sum over entries, where a negative RowsLost means the loss is unknown and is
// left out of the sum.
uint64_t TDamageReport::RowsLost() const {
    uint64_t n = 0;
    for (const TDamage& d : Items)
        if (d.RowsLost > 0) n += uint64_t(d.RowsLost);
    return n;
}

bool TDamageReport::LossUnknown() const {
    for (const TDamage& d : Items)
        if (d.RowsLost < 0) return true;
    return false;
}

uint64_t TDamageReport::ValuesLost() const {
    uint64_t n = 0;
    for (const TDamage& d : Items) n += d.ValuesLost;
    return n;
}

namespace {
// The singular word is used only when n is exactly 1.
std::string Count(uint64_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// A page holds hundreds of lines: the first few are named, the rest counted.
std::string Lines(const std::vector<uint16_t>& lines) {
    constexpr size_t kNamed = 8;
    std::string s;
    const size_t named = lines.size() > kNamed ? kNamed : lines.size();
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) s += i + 1 == lines.size() ? " e " : ", ";
        s += std::to_string(lines[i]);
    }
    if (named < lines.size()) s += " e mais " + std::to_string(lines.size() - named);
    return s;
}
}  // namespace

// A page already present returns its existing entry, whose kind and line stay as first logged. The
// returned reference is valid only until the next new entry is pushed.
TDamage& TDamageLog::Entry(uint32_t page, TDamageKind kind, int line) {
    auto it = FIndex.find(page);
    if (it != FIndex.end()) return FReport.Items[it->second];
    FIndex[page] = FReport.Items.size();
    TDamage d;
    d.Page = page;
    d.Kind = kind;
    d.Line = line;
    FReport.Items.push_back(d);
    return FReport.Items.back();
}

// Rebuilds the page's whole text from its tally each time. One line shows the first fault alone;
// several list the lines and quote the first fault. Rows 2 and values 1 append "; 2 registros
// perdidos e 1 valor perdido".
void TDamageLog::Retell(uint32_t page) {
    const TRecords& r = FRecords[page];
    TDamage& d = FReport.Items[FIndex[page]];
    std::string text = "página " + std::to_string(page) + ": ";
    if (r.Lines.size() == 1) text += r.First;
    else text += "linhas " + Lines(r.Lines) + " danificadas (a primeira: " + r.First + ")";
    std::vector<std::string> costs;
    if (r.Rows > 0) costs.push_back(Count(r.Rows, "registro perdido", "registros perdidos"));
    if (r.Values > 0) costs.push_back(Count(r.Values, "valor perdido", "valores perdidos"));
    for (size_t i = 0; i < costs.size(); ++i) text += (i == 0 ? "; " : " e ") + costs[i];
    d.Text = text;
    d.RowsLost = int64_t(r.Rows);
    d.ValuesLost = r.Values;
}

void TDamageLog::Record(uint32_t page, uint16_t line, const EPageDamage& e) {
    Entry(page, TDamageKind::Record, line);
    TRecords& r = FRecords[page];
    // Only a repeat of the last line is left out, so lines logged out of order may appear twice.
    if (r.Lines.empty() || r.Lines.back() != line) r.Lines.push_back(line);
    // Each call counts one lost row, even for a line already listed.
    ++r.Rows;
    if (r.First.empty()) {
        // The fault is told as the check found it; where it lies elsewhere, that place is named too.
        const bool here = (e.Page() == page || e.Page() == 0) && (e.Line() == line || e.Line() < 0);
        r.First = here ? e.Message()
                       : "registro da linha " + std::to_string(line) + ": " +
                             (e.Page() != 0 && e.Page() != page ? "na página " + std::to_string(e.Page()) + ", " : "") +
                             e.Message();
    }
    Retell(page);
}

void TDamageLog::Value(uint32_t page, uint16_t line, TDamageKind kind, uint32_t damagedPage, const std::string& why) {
    Entry(page, kind, line);
    TRecords& r = FRecords[page];
    if (r.Lines.empty() || r.Lines.back() != line) r.Lines.push_back(line);
    ++r.Values;
    // Only the first value fault is described. Later ones only raise the count.
    if (r.First.empty())
        r.First = std::string(kind == TDamageKind::Blob ? "blob ilegível" : "valor ilegível") + " no registro da linha " +
                  std::to_string(line) +
                  (damagedPage != 0 && damagedPage != page ? " (página " + std::to_string(damagedPage) + ": " : " (") + why +
                  "), valor deixado nulo";
    Retell(page);
}

// The entry's text and loss are written directly, not through the TRecords tally. A -1 loss shows
// as unknown.
void TDamageLog::Page(uint32_t page, TDamageKind kind, const std::string& text, int64_t rowsLost) {
    TDamage& d = Entry(page, kind, -1);
    d.Text = "página " + std::to_string(page) + ": " + text + "; " +
             (rowsLost < 0    ? std::string("perda desconhecida")
              : rowsLost == 0 ? std::string("nenhum registro perdido")
                              : Count(uint64_t(rowsLost), "registro perdido", "registros perdidos"));
    d.RowsLost = rowsLost;
}

}  // namespace ods
