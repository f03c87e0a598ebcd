/*
 * Drives the fault suite. It builds, copies, counts, dumps and validates Firebird databases
 * through isql-fb and gfix, and runs the program offscreen with a private HOME, capturing its
 * output and log file. ParseLog turns the log into one section per plan task, each holding
 * failures with a class, message and note, plus the summary table that follows the end lines.
 * Plan() supplies the captions that ParseLog recognizes, so the parser and ExpectRowsAccounted
 * agree on which table each section covers. The other helpers quote SQL names and text, split
 * lines, and produce CP1252 log text for the parser's tests.
 */
#include "FaultKit.h"

#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <regex>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "TestDb.h"
#include "conv/ConvPlan.h"

namespace fs = std::filesystem;

namespace faults {

const char* const kPassword = "Sigilo-7q!Xv_Fault";

// Built once on the first call. Order: the structure copy, one task per kPlan step with its table,
// then two tasks without a table. ParseLog opens a section only on a line equal to one of these
// captions.
const std::vector<PlanTask>& Plan() {
    static const std::vector<PlanTask> plan = [] {
        std::vector<PlanTask> tasks = {{"1: Copiar arquivo de estrutura", nullptr}};
        for (const TPlanStep& step : kPlan) tasks.push_back({step.caption, step.table});
        tasks.push_back({"Otimizar Banco de Dados", nullptr});
        tasks.push_back({"Concluído", nullptr});
        return tasks;
    }();
    return plan;
}

// ---- files and databases ----

void WriteBytes(const std::string& file, const std::string& bytes) {
    // trunc means a shorter write leaves nothing of the file's previous contents.
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << bytes;
    // The stream state is checked after the write, so a failure to open and a failure to write
    // both throw.
    if (!f) throw std::runtime_error("cannot write " + file);
}

bool Exists(const std::string& file) {
    std::error_code ec;
    // symlink_status makes a dangling link count as existing. Any error is swallowed and yields
    // false.
    return fs::exists(fs::symlink_status(file, ec));
}

std::string RandomBytes(size_t n) {
    // The fixed seed makes every call with the same n return the same bytes, so a failing case
    // repeats exactly.
    std::mt19937 gen(20261212);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

namespace {
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Values of a `SET LIST ON` output: each line "NAME   value".
std::vector<std::pair<std::string, std::string>> ListPairs(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& line : Lines(out)) {
        const size_t name = line.find_first_not_of(' ');
        if (name == std::string::npos) continue;
        // The name ends at the first blank after it, so a line holding one word alone is skipped.
        const size_t gap = line.find(' ', name);
        if (gap == std::string::npos) continue;
        const size_t value = line.find_first_not_of(' ', gap);
        std::string v = value == std::string::npos ? "" : line.substr(value);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.pop_back();
        // Trailing blanks and carriage returns are removed, so "T     PROD  " yields the pair
        // ("T", "PROD").
        pairs.emplace_back(line.substr(name, gap - name), v);
    }
    return pairs;
}
}  // namespace

std::string Isql(const std::string& file, const std::string& sql) {
    // mkstemp rewrites the XXXXXX in this buffer, so afterwards name holds the real path that is
    // written, run and unlinked.
    char name[] = "/tmp/faults_sql_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot create a script file");
    ::close(fd);
    // The appended COMMIT keeps the script's changes. With -bail, isql stops at the first error,
    // and the status check then throws with the script attached.
    WriteBytes(name, sql + "\nCOMMIT;\n");
    int status = 0;
    const std::string out =
        testdb::Run("isql-fb -q -bail -ch UTF8 -user SYSDBA -i " + ShellQuote(name) + " " + ShellQuote(file) + " 2>&1", &status);
    ::unlink(name);
    if (status != 0) throw std::runtime_error("isql-fb failed on " + file + ":\n" + out + "\n--- script ---\n" + sql);
    return out;
}

std::string SqlName(const std::string& name) {
    std::string r = "\"";
    // Doubles embedded quotes, so a"b becomes "a""b". The name is used case-sensitively, exactly
    // as stored.
    for (char c : name) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

void MakeOrigin(const std::string& file, const std::string& sql) {
    // The schema's own CREATE DATABASE is replaced by the fixture's, which has the same settings.
    const std::string schema = ReadBytes(CONV_ORIGIN_SCHEMA_SQL);
    // Everything through the end of the CREATE DATABASE line is dropped. The rest of the schema
    // runs before the caller's SQL, in the fixture's database.
    const size_t create = schema.find("CREATE DATABASE");
    if (create == std::string::npos) throw std::runtime_error("origin schema without CREATE DATABASE");
    testdb::CreateDatabase(file, schema.substr(schema.find('\n', create) + 1) + "\n" + sql);
}

void CopyCleanSample(const std::string& file) {
    fs::copy_file(CONV_SAMPLE_FDB, file, fs::copy_options::overwrite_existing);
    // Leaves the copy with no CliCont row whose Cli_Id is missing from Cli.
    Isql(file, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
}

Counts RowCounts(const std::string& file) {
    // Counts every user table, excluding views and system relations, one EXECUTE STATEMENT per
    // table. Names come back trimmed and as stored.
    const std::string out = Isql(file,
                                 "SET LIST ON;\nSET TERM ^;\n"
                                         "EXECUTE BLOCK RETURNS (T VARCHAR(63), N BIGINT) AS BEGIN\n"
                                         "  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS\n"
                                         "      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL INTO :T DO BEGIN\n"
                                         "    EXECUTE STATEMENT 'SELECT COUNT(*) FROM \"' || REPLACE(T, '\"', '\"\"') || '\"' INTO :N;\n"
                                         "    SUSPEND;\n"
                                         "  END\n"
                                         "END^\nSET TERM ;^\n");
    Counts counts;
    std::string table;
    // In list output each row gives T before N, so every count is stored under the table name read
    // just before it.
    for (const auto& [name, value] : ListPairs(out)) {
        if (name == "T") table = value;
        else if (name == "N") counts[table] = std::stoll(value);
    }
    return counts;
}

std::string Dump(const std::string& file) {
    const std::string cols = Isql(
        file,
        "SET LIST ON;\n"
        "SELECT TRIM(r.RDB$RELATION_NAME) AS T, TRIM(rf.RDB$FIELD_NAME) AS C, f.RDB$FIELD_TYPE AS Y,\n"
        "       COALESCE(f.RDB$DIMENSIONS, 0) AS D\n"
        "  FROM RDB$RELATIONS r\n"
        "  JOIN RDB$RELATION_FIELDS rf ON rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME\n"
        "  JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\n"
        " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL\n"
        " ORDER BY r.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION;\n");
    // One line per row: the columns as text, a text or blob as its length and
    // the engine's hash of its bytes (whatever its character set, and however
    // long), ordered by every column that can be ordered; arrays left out.
    struct Table {
        std::string row, order;
    };
    std::map<std::string, Table> tables;
    std::string table, column, type;
    // Columns arrive ordered by table and then by position. D is the last field of each column, so
    // the column is added to its table there.
    for (const auto& [name, value] : ListPairs(cols)) {
        if (name == "T") {
            table = value;
        } else if (name == "C") {
            column = SqlName(value);
        } else if (name == "Y") {
            type = value;
        } else if (name == "D") {
            // Array columns are left out of the row.
            if (value != "0") continue;
            Table& t = tables[table];
            // The type codes treated as blob and as text are hashed with their byte length instead
            // of being cast to text.
            const bool blob = type == "261", text = type == "14" || type == "37";
            t.row += std::string(t.row.empty() ? "" : " || '|' || ") + "COALESCE(" +
                     (blob || text ? "OCTET_LENGTH(" + column + ") || ':' || HASH(" + column + ")"
                                   : "CAST(" + column + " AS VARCHAR(2000))") +
                     ", '<null>')";
            // Blobs are kept out of ORDER BY. A table with only blob columns gets no ORDER BY
            // clause.
            if (!blob) t.order += (t.order.empty() ? "" : ", ") + column;
        }
    }
    std::string script = "SET LIST ON;\n";
    for (const auto& [name, t] : tables) {
        // The table name is selected first as its own row, marking where each table's rows begin
        // in the output.
        script += "SELECT " + SqlText(name) + " AS T FROM RDB$DATABASE;\n";
        script += "SELECT " + t.row + " AS R FROM " + SqlName(name) + (t.order.empty() ? "" : " ORDER BY " + t.order) + ";\n";
    }
    int status = 0;
    // -x extracts the metadata as DDL. The result is the schema followed by every row, so two
    // databases dump equal only when both match.
    const std::string ddl = testdb::Run("isql-fb -x -user SYSDBA " + ShellQuote(file) + " 2>&1", &status);
    if (status != 0) throw std::runtime_error("isql-fb -x failed: " + ddl);
    return ddl + "\n" + Isql(file, script);
}

Validation Validate(const std::string& file) {
    Validation v;
    // Returns gfix's exit status and merged output as they are, leaving the verdict to the caller.
    v.out = testdb::Run("gfix -v -full -user SYSDBA " + ShellQuote(file) + " 2>&1", &v.status);
    return v;
}

// Without allowed warnings, a valid file means empty output. With them, every non-empty line other
// than the header must be the page-warnings count.
void ExpectValid(const std::string& file, bool pageWarningsAllowed) {
    const Validation v = Validate(file);
    EXPECT_EQ(v.status, 0) << file << "\n" << v.out;
    if (!pageWarningsAllowed) {
        EXPECT_EQ(v.out, "") << file << " validates clean";
        return;
    }
    for (const std::string& line : Lines(v.out)) {
        if (line.empty() || line == "Summary of validation errors") continue;
        EXPECT_NE(line.find("Number of database page warnings"), std::string::npos)
            << file << ": a validation error, not a warning: " << line;
    }
}

struct Holder::Impl {
    QProcess isql;
};

// FHolding is set only after isql has answered a query on the file, so a true value means the
// attachment is open.
Holder::Holder(const std::string& file) : FImpl(new Impl) {
    QProcess& p = FImpl->isql;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("isql-fb", {"-q", "-user", "SYSDBA", QString::fromStdString(file)});
    // If isql does not start within 10 s, the constructor returns without sending or reading
    // anything.
    if (!p.waitForStarted(10000)) return;
    p.write("SET LIST ON;\nSELECT 'SEGURANDO' AS X FROM RDB$DATABASE;\n");
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Polls in 100 ms steps for up to 20 s, stopping early if isql exits.
    while (!out.contains("SEGURANDO") && t.elapsed() < 20000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        out += p.readAll();
    }
    FHolding = out.contains("SEGURANDO") && p.state() == QProcess::Running;
}

Holder::~Holder() {
    QProcess& p = FImpl->isql;
    // Closing isql's input lets it end by itself. It is killed only if it is still running after
    // 10 s.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
    delete FImpl;
}

// ---- the real program ----

std::string LogFileName(const std::string& home) { return home + "/Documents/Calvorinde/temp/ConvCalvorinde.log"; }

Outcome RunProgram(const ProgramRun& run) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(run.home);
    // HOME and the XDG directories point into run.home, so the configuration and the log file land
    // there. The offscreen platform lets the program run without a display.
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ISC_PASSWORD", kPassword);
    p.setProcessEnvironment(env);
    const long long limit = run.fileLimit;
    // The modifier runs in the child before exec, so the signal setting and the limit apply only
    // to the program.
    p.setChildProcessModifier([limit] {
        // Whatever the program does about a file-size limit, it does by itself.
        ::signal(SIGXFSZ, SIG_DFL);
        if (limit > 0) {
            // The soft and hard limits are equal, so the program cannot raise its own limit.
            const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
    });
    QStringList args;
    for (const std::string& a : run.args) args << QString::fromStdString(a);
    args << "-auto" << "-sair";

    Outcome o;
    p.start(QString::fromStdString(run.program.empty() ? std::string(CONV_PROGRAM) : run.program), args);
    if (!p.waitForStarted(20000)) {
        o.err = "cannot start the program";
        return o;
    }
    QByteArray out, err;
    // The marker must be a whole line with a newline before it, so a match on the first line of
    // output is never seen.
    const QByteArray killMark = QByteArray::fromStdString("\n" + run.killAfter + "\n");
    bool killed = false, timedOut = false;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning) {
        // Output is drained every 50 ms, so the child never blocks on a full pipe.
        p.waitForFinished(50);
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        if (!run.killAfter.empty() && !killed && out.contains(killMark)) {
            // The delay lets the program go on past the marker before the kill. killed makes sure
            // the kill happens once.
            QThread::msleep(static_cast<unsigned long>(run.killDelayMs));
            p.kill();
            killed = true;
        }
        // After a timeout kill, the loop ends once the state reaches NotRunning.
        if (p.state() != QProcess::NotRunning && t.elapsed() > run.timeoutMs) {
            timedOut = true;
            p.kill();
            p.waitForFinished(20000);
        }
    }
    out += p.readAllStandardOutput();
    err += p.readAllStandardError();
    // A run killed after the marker reports finished true and crashed true. A timed-out run
    // reports finished false.
    o.finished = !timedOut;
    o.crashed = p.exitStatus() == QProcess::CrashExit;
    o.code = p.exitCode();
    o.out = out.toStdString();
    o.err = err.toStdString();
    const std::string log = LogFileName(run.home);
    // o.log stays empty when the run wrote no log file.
    if (Exists(log)) o.log = ReadBytes(log);
    return o;
}

// Each line is converted to CP1252 and ends with CRLF.
std::string AsLogFile(const std::string& utf8Lines) {
    iconv_t cd = ::iconv_open("CP1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv for CP1252");
    std::string result;
    for (const std::string& line : Lines(utf8Lines)) {
        // Twice the input plus 8 bytes always has room, since CP1252 never takes more bytes than
        // UTF-8 for the same text.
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
        // Trims the buffer to the bytes iconv wrote.
        out.resize(out.size() - ol);
        result += out + "\r\n";
    }
    ::iconv_close(cd);
    return result;
}

std::string Win1252Letters() {
    std::string bytes;
    // Produces every byte from 0x20 to 0xFF except the six skipped, as UTF-8. Each needs at most
    // three bytes, which sizes the output buffer.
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

std::string SqlText(const std::string& s) {
    std::string r = "'";
    // Doubles single quotes, so it's becomes 'it''s'.
    for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r + "'";
}

// ---- the log ----

bool Failure::Warning() const {
    // The engine's code line, not a "-204" anywhere (a path may hold one).
    const size_t at = message.find("SQL error code = -204");
    // at + 21 is just past "-204", so "-2045" does not match, while a message ending with "-204"
    // does.
    const bool code204 = at != std::string::npos &&
                         (at + 21 == message.size() || !std::isdigit(static_cast<unsigned char>(message[at + 21])));
    return (cls == "TDBXError" && code204) || ColumnLeftOut();
}

bool Failure::ColumnLeftOut() const {
    return cls == "EDatabaseError" && message.find("fica fora da c\xC3\xB3pia") != std::string::npos;
}

bool Failure::RowRejected() const {
    // Rejected by the engine when the batch was applied, or refused by the
    // dataset when the row was posted (a required column without a value).
    if (cls == "EReconcileError") return true;
    // A value failure never counts as a rejected row, even if its text matches.
    return !ValueFailure() && cls == "EDatabaseError" && message.find("must have a value") != std::string::npos;
}

std::string Failure::RowKey() const {
    // For the note "[NOME] [ID = 7]", the last '[' before " = " gives "[ID = 7]". A note without "
    // = " gives an empty key.
    const size_t eq = note.find(" = ");
    if (eq == std::string::npos) return "";
    const size_t open = note.rfind('[', eq);
    return open == std::string::npos ? "" : note.substr(open);
}

// Returns the first section with this caption. Later sections with the same caption are never
// found.
const Section* ParsedLog::Find(const std::string& caption) const {
    for (const Section& s : sections)
        if (s.caption == caption) return &s;
    return nullptr;
}

namespace {
template <class F>
int CountIf(const ParsedLog& log, F f) {
    // Counts failures logged before any task together with those in every section.
    int n = 0;
    for (const Failure& x : log.beforeTasks) n += f(x) ? 1 : 0;
    for (const Section& s : log.sections)
        for (const Failure& x : s.failures) n += f(x) ? 1 : 0;
    return n;
}
}  // namespace

int ParsedLog::Count(const std::string& cls, const std::string& text) const {
    return CountIf(*this, [&](const Failure& f) {
        // An empty class matches every class.
        return (cls.empty() || f.cls == cls) && f.message.find(text) != std::string::npos;
    });
}
int ParsedLog::Errors() const { return CountIf(*this, [](const Failure& f) { return !f.Warning(); }); }
int ParsedLog::Warnings() const { return CountIf(*this, [](const Failure& f) { return f.Warning(); }); }
int ParsedLog::Rejected() const { return CountIf(*this, [](const Failure& f) { return f.RowRejected(); }); }

// A trailing newline adds no empty last line, and "a\n\nb" gives "a", "", "b". Carriage returns
// stay on the lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(b, e - b));
        b = e + 1;
    }
    return lines;
}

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
    // Dots are removed before the digit check, so "1.234" reads as 1234. An empty word or any
    // non-digit makes the line non-numeric.
    auto number = [](std::string w, long long& out) {
        w.erase(std::remove(w.begin(), w.end(), '.'), w.end());
        if (w.empty() || !std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        out = std::stoll(w);
        return true;
    };
    s.numbers = words.size() >= 4 && number(words[0], s.origin) && number(words[1], s.destination) &&
                number(words[2], s.refused) && number(words[3], s.lost);
    // The words after the name are kept when the line is not numeric or has more than four words.
    // ExpectRowsAccounted then skips the origin check.
    if (!s.numbers || words.size() > 4) s.words = line.substr(name.size());
    // A repeated name replaces the earlier entry, and the repeated line is also kept in stray.
    if (log.summary.count(name)) log.stray.push_back(line);
    log.summary[name] = s;
}
}  // namespace

// The end lines must come first: "Resumo" switches to the summary only after them, and from then
// on every non-blank line is parsed as a summary line.
ParsedLog ParseLog(const std::vector<std::string>& lines) {
    ParsedLog log;
    // While open is set, every line goes to the continuation branch and nothing is pushed, so the
    // failure it points to stays in place.
    Failure* open = nullptr;  // a failure whose message goes on in the next lines
    // A failure line ends with the closing quote, a blank and the note.
    auto closes = [](const std::string& text, std::string& message, std::string& note) {
        // A line ending in a quote and a blank closes the message with an empty note.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\" ") == 0) {
            message = text.substr(0, text.size() - 2);
            note.clear();
            return true;
        }
        // The note: "[FIELD]", "[KEY = value]" or both, one blank apart.
        static const std::regex noteForm(R"(\[[^\]]*\]( \[[^\]]*\])?)");
        // Uses the last quote followed by a blank and a bracket, and the regex must match
        // everything after it.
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
        // Blank lines are skipped only here. Inside an open message, the branch above keeps them.
        if (line.empty()) continue;
        if (log.hasSummary) {
            ParseSummaryLine(line, log);
            continue;
        }
        if (log.ended && line.rfind("Resumo", 0) == 0) {
            log.hasSummary = true;
            continue;
        }
        if (line.rfind("Iniciado em ", 0) == 0) { log.started = true; continue; }
        if (line.rfind("Terminado em ", 0) == 0 || line.rfind("Tempo transcorrido: ", 0) == 0) {
            log.ended = true;
            continue;
        }
        // A line must equal a caption exactly to open a section.
        const bool task = std::any_of(Plan().begin(), Plan().end(), [&](const PlanTask& t) { return line == t.caption; });
        if (task) {
            log.sections.push_back({line, {}});
            continue;
        }
        const size_t colon = line.find(": \"");
        // The class is a run of letters, digits and underscores before ': "', as in
        // EReconcileError: "text" [F].
        const bool named = colon != std::string::npos && colon > 0 &&
                           std::all_of(line.begin(), line.begin() + static_cast<long>(colon),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        if (!named) {
            log.stray.push_back(line);
            continue;
        }
        Failure f;
        f.cls = line.substr(0, colon);
        // Failures logged before the first task go to beforeTasks.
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
            // The message continues on the next lines until one closes it.
            open = &added;
        }
    }
    return log;
}

// ---- the checks ----

Accounting ExpectRowsAccounted(const ParsedLog& log, const Counts& origin, const Counts& destination, bool cutLast) {
    // Only plan tasks that name a table are checked. A table missing from a count map counts as
    // zero rows.
    Accounting total;
    auto count = [](const Counts& c, const std::string& t) {
        const auto it = c.find(Upper(t));
        return it == c.end() ? 0LL : it->second;
    };
    for (const PlanTask& task : Plan()) {
        if (!task.table) continue;
        const long long o = count(origin, task.table), d = count(destination, task.table);
        total.origin += o;
        total.destination += d;
        // Null when no section has the task's caption, meaning the task never started.
        const Section* s = log.Find(task.caption);
        // The summary's line for the table, when the run wrote one.
        const auto line = log.summary.find(task.table);
        if (log.hasSummary) EXPECT_NE(line, log.summary.end()) << task.table << " has no line in the summary";
        const bool numbers = line != log.summary.end() && line->second.numbers;
        if (!s) {
            EXPECT_EQ(d, 0) << task.table << ": its task never started, yet the destination holds rows";
            EXPECT_FALSE(numbers) << task.table << ": not reached, yet the summary gives numbers";
            continue;
        }
        long long rejected = 0;
        bool tableFailed = false;
        // A single table-level failure relaxes the final check from equality to at most.
        for (const Failure& f : s->failures) {
            rejected += f.RowRejected() ? 1 : 0;
            tableFailed = tableFailed || f.TableLevel();
        }
        total.rejected += rejected;
        if (numbers) {
            // Every number of the summary against the engine's own counts and the log.
            const SummaryLine& n = line->second;
            EXPECT_EQ(n.destination, d) << task.table << ": the summary's destination rows";
            EXPECT_EQ(n.refused, rejected) << task.table << ": the summary's refused rows against the log";
            long long lost = 0;
            for (const Failure& f : s->failures) lost += f.ValueFailure() ? 1 : 0;
            EXPECT_LE(n.lost, lost) << task.table << ": values lost are values the log told";
            // Origin rows are compared only for a purely numeric line and a table that never
            // failed as a whole.
            if (line->second.words.empty() && !tableFailed) EXPECT_EQ(n.origin, o) << task.table << ": the summary's origin rows";
        }
        // Address equality with the last section identifies the task that was cut off, which must
        // have committed nothing.
        if (cutLast && s == &log.sections.back()) {
            EXPECT_EQ(d, 0) << task.table << ": the copy was cut off before its commit";
        } else if (tableFailed) {
            EXPECT_LE(d + rejected, o) << task.table << ": destination " << d << " + rejected " << rejected;
        } else {
            // Example: 10 origin rows with 2 rejected must leave exactly 8 in the destination.
            EXPECT_EQ(d + rejected, o) << task.table << ": destination " << d << " + rejected " << rejected
                                       << " against the origin's " << o << " rows";
        }
    }
    return total;
}

void ExpectNoPassword(const std::string& text, const std::string& where) {
    // An exact substring search, so the password anywhere in the text fails the check.
    EXPECT_EQ(text.find(kPassword), std::string::npos) << "the administrator password shows in " << where;
}

void ExpectEndedCleanly(const Outcome& o) {
    EXPECT_TRUE(o.finished) << "the program did not end within its time";
    // On a crash, the program's output and error streams are printed to help diagnose the case.
    EXPECT_FALSE(o.crashed) << "the program was ended by a signal (" << o.code << ")\n" << o.out << o.err;
}

void Report(const std::string& name, const std::string& keyLine, int code, const Accounting& a) {
    // The rows field reads origin/destination/rejected.
    std::cout << "[ FAULT    ] " << name << " | " << keyLine << " | exit " << code << " | rows " << a.origin << "/"
              << a.destination << "/" << a.rejected << std::endl;
}

}  // namespace faults
