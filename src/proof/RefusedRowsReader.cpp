// A run's file of refused rows read back (see RefusedRowsReader.h).
#include "proof/RefusedRowsReader.h"

#include <cerrno>
#include <fstream>

#include "base/Misc.h"
#include "base/SystemError.h"
#include "base/Text.h"

namespace proof {

namespace {
// The header's first line as the run writes it, up to the first byte outside
// ASCII ("conversão", in the file's Windows-1252), and how it ends.
constexpr std::string_view kTitle = "-- Linhas que o banco de dados destino recusou na convers";
// The header line must also end with this text, after the non-ASCII bytes that kTitle stops short
// of.
constexpr std::string_view kTitleEnd = " do ConvCalvorinde";

// A cursor over one line of the file. Each reader skips leading blanks, consumes what it matches
// from FAt, and returns false when the text there does not fit. ParseInsert then gives up the
// whole line.
class TLine {
public:
    explicit TLine(const std::string& text) : FText(text) {}

    bool Done() const { return FAt >= FText.size(); }
    void Blanks() {
        while (FAt < FText.size() && FText[FAt] == ' ') ++FAt;
    }
    // The match is byte for byte and case-sensitive, so "INSERT INTO" needs its single space and
    // upper case.
    bool Take(std::string_view word) {
        Blanks();
        if (FText.compare(FAt, word.size(), word) != 0) return false;
        FAt += word.size();
        return true;
    }
    // A name as stored: "QUOTED" as it is (doubled quotes one), a plain one in upper case.
    bool Name(std::string& name) {
        Blanks();
        name.clear();
        if (FAt < FText.size() && FText[FAt] == '"') {
            for (++FAt; FAt < FText.size(); ++FAt) {
                if (FText[FAt] != '"') {
                    name += FText[FAt];
                } else if (FAt + 1 < FText.size() && FText[FAt + 1] == '"') {
                    name += '"';
                    ++FAt;
                } else {
                    ++FAt;
                    // An empty quoted name such as "" fails, and so does a quote that is never
                    // closed.
                    return !name.empty();
                }
            }
            return false;
        }
        const size_t from = FAt;
        while (FAt < FText.size()) {
            const char c = FText[FAt];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
                break;
            ++FAt;
        }
        // For example, cli_id reads as CLI_ID. A name with none of these characters fails.
        name = base::UpperCase(std::string_view(FText).substr(from, FAt - from));
        return !name.empty();
    }
    // A literal as written, up to the comma or parenthesis after it; a quoted
    // part ('text', DATE '...', x'..') may hold either.
    bool Literal(std::string& literal) {
        Blanks();
        const size_t from = FAt;
        bool quoted = false;
        for (; FAt < FText.size(); ++FAt) {
            const char c = FText[FAt];
            // In 'it''s' the doubled quote toggles off and then on again, so the comma test stays
            // off until the final quote.
            if (c == '\'') quoted = !quoted;  // a doubled quote closes and opens again
            else if (!quoted && (c == ',' || c == ')')) break;
        }
        // The read fails on a quote left open, or on a line that ends before a comma or
        // parenthesis. Trailing blanks are trimmed off the literal.
        if (quoted || FAt >= FText.size()) return false;
        size_t end = FAt;
        while (end > from && FText[end - 1] == ' ') --end;
        literal.assign(FText, from, end - from);
        return !literal.empty();
    }
    // Items separated by commas up to the closing parenthesis.
    template <class F>
    bool List(std::vector<std::string>& items, F item) {
        items.clear();
        if (!Take("(")) return false;
        for (;;) {
            std::string one;
            if (!item(one)) return false;
            items.push_back(std::move(one));
            // After each item only ")" or "," may follow. An empty list "()" fails at its first
            // item.
            if (Take(")")) return true;
            if (!Take(",")) return false;
        }
    }

private:
    const std::string& FText;
    size_t FAt = 0;
};

struct TInsert {
    std::string table;
    std::vector<std::string> columns, literals;
};

// Accepts only the whole form INSERT INTO name (columns) VALUES (literals); with nothing but
// blanks after the semicolon and as many literals as columns.
bool ParseInsert(const std::string& text, TInsert& insert) {
    TLine line(text);
    if (!line.Take("INSERT INTO") || !line.Name(insert.table)) return false;
    if (!line.List(insert.columns, [&](std::string& s) { return line.Name(s); })) return false;
    if (!line.Take("VALUES")) return false;
    if (!line.List(insert.literals, [&](std::string& s) { return line.Literal(s); })) return false;
    if (!line.Take(";")) return false;
    line.Blanks();
    return line.Done() && insert.columns.size() == insert.literals.size();
}
}  // namespace

TRefusedByTable ReadRefusedRowsFile(const std::string& path, const TKeyOf& keyOf) {
    // The file is opened in binary, so a Windows line end leaves its \r for the loop to strip.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("o arquivo " + path + " não pode ser lido: " + base::SystemErrorText(errno));
    const auto notRefusedRows = [&](const std::string& why) {
        return Exception("o arquivo " + path + " não é um arquivo de linhas recusadas do ConvCalvorinde (" + why + ")");
    };
    TRefusedByTable tables;
    std::map<std::string, std::vector<std::string>> keys;  // by table, asked once
    std::string text;
    TInsert insert;
    std::vector<std::string> literals;
    bool header = false;
    for (int64_t number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (number == 1) {
            // The length test keeps the title and its ending from overlapping in a line too short
            // to hold both.
            if (text.compare(0, kTitle.size(), kTitle) != 0 || text.size() < kTitle.size() + kTitleEnd.size() ||
                text.compare(text.size() - kTitleEnd.size(), kTitleEnd.size(), kTitleEnd) != 0)
                throw notRefusedRows("a primeira linha não é o cabeçalho de uma conversão");
            header = true;
            continue;
        }
        // Blank lines, "--" comments and the COMMIT are skipped and not counted.
        if (text.empty() || text.rfind("--", 0) == 0 || text == "COMMIT;") continue;
        if (!ParseInsert(text, insert))
            throw notRefusedRows("linha " + std::to_string(number) + ": não começa por \"--\" nem é um INSERT ou o COMMIT");
        TRefusedOfTable& table = tables[insert.table];
        ++table.listed;
        auto known = keys.find(insert.table);
        // keyOf is asked once per table, on that table's first INSERT.
        if (known == keys.end()) known = keys.emplace(insert.table, keyOf(insert.table)).first;
        literals.clear();
        // Literals are gathered in the key's order, not the INSERT's, with column names matched in
        // any letter case.
        for (const std::string& k : known->second) {
            for (size_t i = 0; i < insert.columns.size(); ++i)
                if (base::SameText(insert.columns[i], k)) {
                    literals.push_back(insert.literals[i]);
                    break;
                }
        }
        // When a table has no key columns, or an INSERT lacks any of them, the row is only counted
        // and excuses nothing by key.
        if (known->second.empty() || literals.size() != known->second.size()) ++table.withoutKey;
        else table.rows.AddKey(KeyIdentity(literals));
    }
    // Only a read error counts here, because reaching the end sets eof and fail but not bad.
    if (in.bad()) throw Exception("o arquivo " + path + " não pode ser lido: " + base::SystemErrorText(errno));
    // header stays false only when the file has no line at all, since a wrong first line has
    // already thrown.
    if (!header) throw notRefusedRows("está vazio");
    return tables;
}

}  // namespace proof
