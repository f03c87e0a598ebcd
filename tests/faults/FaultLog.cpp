// The run's log read back: the plan's task captions, the log file's
// encoding, and the parser that splits the lines into tasks, failures and
// the summary.
#include "FaultLog.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "run/ConvPlan.h"

namespace faults {

const std::vector<PlanTask>& Plan() {
    static const std::vector<PlanTask> plan = [] {
        std::vector<PlanTask> tasks = {{"1: Copiar arquivo de estrutura", nullptr}};
        for (const TPlanStep& step : kPlan) tasks.push_back({step.caption, step.table});
        tasks.push_back({"Otimizar Banco de Dados", nullptr});
        tasks.push_back({"Conferência", nullptr});
        tasks.push_back({"Concluído", nullptr});
        return tasks;
    }();
    return plan;
}

std::string AsLogFile(const std::string& utf8Lines) {
    iconv_t cd = ::iconv_open("CP1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv for CP1252");
    std::string result;
    for (const std::string& line : Lines(utf8Lines)) {
        std::string in = line, out(line.size() * 2 + 8, '\0');
        char* ip = in.data();
        char* op = out.data();
        size_t il = in.size(), ol = out.size();
        // A character the code page cannot hold is written as its default character.
        while (::iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
            if (errno != EILSEQ || ol == 0) {
                ::iconv_close(cd);
                throw std::runtime_error("not UTF-8: " + line);
            }
            *op++ = '?';
            --ol;
            do {
                ++ip;
                --il;
            } while (il > 0 && (static_cast<unsigned char>(*ip) & 0xC0) == 0x80);
        }
        out.resize(out.size() - ol);
        result += out + "\r\n";
    }
    ::iconv_close(cd);
    return result;
}

std::string Win1252Letters() {
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; ++b) {
        // 0x7F is a control; the code page leaves these five undefined.
        if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        bytes += static_cast<char>(b);
    }
    iconv_t cd = ::iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv for CP1252");
    std::string out(bytes.size() * 3, '\0');
    char* ip = bytes.data();
    char* op = out.data();
    size_t il = bytes.size(), ol = out.size();
    const size_t r = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    if (r == static_cast<size_t>(-1)) throw std::runtime_error("CP1252 letters");
    out.resize(out.size() - ol);
    return out;
}

bool Failure::Warning() const {
    // The engine's code line, not a "-204" anywhere (a path may hold one).
    const size_t at = message.find("SQL error code = -204");
    const bool code204 = at != std::string::npos &&
                         (at + 21 == message.size() || !std::isdigit(static_cast<unsigned char>(message[at + 21])));
    // A log or refused-rows file that went to another place, or a destination's
    // folder that did not confirm its new name: told, not an error of the conversion.
    return (cls == "TDBXError" && code204) || ColumnLeftOut() || cls == "EArquivoNaoGravado" ||
           cls == "ENomeNaoConfirmado";
}

bool Failure::ColumnLeftOut() const {
    return cls == "EDatabaseError" && message.find("fica fora da c\xC3\xB3pia") != std::string::npos;
}

bool Failure::RowRejected() const {
    // Rejected by the engine when the batch was applied, or refused by the
    // dataset when the row was posted (a required column without a value).
    if (cls == "EReconcileError") return true;
    return !ValueFailure() && cls == "EDatabaseError" && message.find("must have a value") != std::string::npos;
}

std::string Failure::RowKey() const {
    const size_t eq = note.find(" = ");
    if (eq == std::string::npos) return "";
    const size_t open = note.rfind('[', eq);
    return open == std::string::npos ? "" : note.substr(open);
}

const Section* ParsedLog::Find(const std::string& caption) const {
    for (const Section& s : sections)
        if (s.caption == caption) return &s;
    return nullptr;
}

namespace {
template <class F>
int CountIf(const ParsedLog& log, F f) {
    int n = 0;
    for (const Failure& x : log.beforeTasks) n += f(x) ? 1 : 0;
    for (const Section& s : log.sections)
        for (const Failure& x : s.failures) n += f(x) ? 1 : 0;
    return n;
}
}  // namespace

int ParsedLog::Count(const std::string& cls, const std::string& text) const {
    return CountIf(*this, [&](const Failure& f) {
        return (cls.empty() || f.cls == cls) && f.message.find(text) != std::string::npos;
    });
}
int ParsedLog::Errors() const { return CountIf(*this, [](const Failure& f) { return !f.Warning(); }); }
int ParsedLog::Warnings() const { return CountIf(*this, [](const Failure& f) { return f.Warning(); }); }
int ParsedLog::Rejected() const { return CountIf(*this, [](const Failure& f) { return f.RowRejected(); }); }

std::vector<std::string> Lines(const QStringList& lines) {
    std::vector<std::string> r;
    for (const QString& l : lines) r.push_back(l.toStdString());
    return r;
}

namespace {
// "Prod   1.234   1.230   4   1" (thousands grouped with "."), or a name and words.
void ParseSummaryLine(const std::string& line, ParsedLog& log) {
    std::istringstream in(line);
    std::string name, word;
    in >> name;
    std::vector<std::string> words;
    while (in >> word) words.push_back(word);
    SummaryLine s;
    auto number = [](std::string w, long long& out) {
        w.erase(std::remove(w.begin(), w.end(), '.'), w.end());
        if (w.empty() || !std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        out = std::stoll(w);
        return true;
    };
    // The numbers stand under the headings of the "Resumo" line, in their order.
    const size_t n = log.columns.size();
    s.numbers = n > 0 && words.size() >= n;
    for (size_t i = 0; s.numbers && i < n; ++i) {
        long long value = 0;
        const std::string& heading = log.columns[i];
        if (heading == "conferidas" && words[i] == "-") continue;
        s.numbers = number(words[i], value);
        if (heading == "origem") s.origin = value;
        else if (heading == "destino") s.destination = value;
        else if (heading == "rejeitadas") s.refused = value;
        else if (heading == "perdidos") s.lost = value;
        else if (heading == "conferidas") s.verified = value;
        else s.unreadable = value;
    }
    if (!s.numbers || words.size() > n) s.words = line.substr(name.size());
    if (log.summary.count(name)) log.stray.push_back(line);
    log.summary[name] = s;
}
}  // namespace

ParsedLog ParseLog(const std::vector<std::string>& lines) {
    ParsedLog log;
    Failure* open = nullptr;  // a failure whose message goes on in the next lines
    // A failure line ends with the closing quote, a blank and the note.
    auto closes = [](const std::string& text, std::string& message, std::string& note) {
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\" ") == 0) {
            message = text.substr(0, text.size() - 2);
            note.clear();
            return true;
        }
        // The note: "[FIELD]", "[KEY = value]" or both, one blank apart.
        static const std::regex noteForm(R"(\[[^\]]*\]( \[[^\]]*\])?)");
        const size_t at = text.rfind("\" [");
        if (at != std::string::npos && std::regex_match(text.substr(at + 2), noteForm)) {
            message = text.substr(0, at);
            note = text.substr(at + 2);
            return true;
        }
        return false;
    };
    for (const std::string& line : lines) {
        if (open) {
            std::string message, note;
            if (closes(line, message, note)) {
                open->message += "\n" + message;
                open->note = note;
                open = nullptr;
            } else {
                open->message += "\n" + line;
            }
            continue;
        }
        if (line.empty()) continue;
        if (log.hasSummary) {
            // Under the Total line, the summary's notes in words.
            if (log.summary.count("Total"))
                log.summaryNotes.push_back(line);
            else
                ParseSummaryLine(line, log);
            continue;
        }
        if (log.ended && line.rfind("Resumo", 0) == 0) {
            log.hasSummary = true;
            std::istringstream in(line.substr(6));
            for (std::string heading; in >> heading;) log.columns.push_back(heading);
            continue;
        }
        if (line.rfind("Iniciado em ", 0) == 0) { log.started = true; continue; }
        if (line.rfind("Terminado em ", 0) == 0 || line.rfind("Tempo transcorrido: ", 0) == 0) {
            log.ended = true;
            continue;
        }
        const bool task = std::any_of(Plan().begin(), Plan().end(), [&](const PlanTask& t) { return line == t.caption; });
        if (task) {
            log.sections.push_back({line, {}});
            continue;
        }
        const size_t colon = line.find(": \"");
        const bool named = colon != std::string::npos && colon > 0 &&
                           std::all_of(line.begin(), line.begin() + static_cast<long>(colon),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        if (!named) {
            if (!log.sections.empty() && log.sections.back().caption == "Conferência")
                log.sections.back().notes.push_back(line);
            else
                log.stray.push_back(line);
            continue;
        }
        Failure f;
        f.cls = line.substr(0, colon);
        std::vector<Failure>& into = log.sections.empty() ? log.beforeTasks : log.sections.back().failures;
        into.push_back(f);
        Failure& added = into.back();
        std::string message, note;
        const std::string rest = line.substr(colon + 3);
        if (closes(rest, message, note)) {
            added.message = message;
            added.note = note;
        } else {
            added.message = rest;
            open = &added;
        }
    }
    return log;
}

}  // namespace faults
