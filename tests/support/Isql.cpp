// The engine's command-line tool, for tests.
#include "Isql.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>

#include <stdexcept>

#include "Shell.h"

namespace testdb {

namespace {
std::string SqlText(const std::string& s) {
    std::string r = "'";
    // Each single quote is doubled and the whole text is wrapped in quotes, so it's becomes
    // 'it''s'.
    for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
    r += '\'';
    return r;
}

std::string Trimmed(const std::string& line, const char* blanks) {
    // An empty line, or one made only of blanks, gives "".
    const size_t f = line.find_first_not_of(blanks);
    if (f == std::string::npos) return "";
    return line.substr(f, line.find_last_not_of(blanks) - f + 1);
}
}  // namespace

IsqlOutput IsqlCommand(const std::vector<std::string>& args) {
    // The tool's path and every argument are shell-quoted. 2>&1 merges the error output into the
    // captured text, and the exit status lands in r.status.
    std::string command = ShellQuote(ISQL_FB) + " -user SYSDBA";
    for (const std::string& a : args) command.append(" ").append(ShellQuote(a));
    IsqlOutput r;
    r.output = Run(command + " 2>&1", &r.status);
    return r;
}

IsqlOutput IsqlFile(const std::string& database, const std::string& scriptFile, const std::string& charset, bool bail) {
    // The arguments go in this order: -q, -bail, -ch with the charset, -i with the file, and
    // finally the database, which is left off when empty.
    std::vector<std::string> args = {"-q"};
    if (bail) args.push_back("-bail");
    if (!charset.empty()) args.insert(args.end(), {"-ch", charset});
    args.insert(args.end(), {"-i", scriptFile});
    if (!database.empty()) args.push_back(database);
    return IsqlCommand(args);
}

IsqlOutput IsqlScript(const std::string& database, const std::string& script, const std::string& charset) {
    // mkstemp creates a file with a unique name; its descriptor is closed at once and the script
    // is written to it by name. The file is unlinked after the run.
    char name[] = "/tmp/convtest_sql_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot create a script file");
    ::close(fd);
    WriteBytes(name, script);
    IsqlOutput r = IsqlFile(database, name, charset);
    ::unlink(name);
    return r;
}

namespace {
std::string Checked(const std::string& database, const std::string& script) {
    const IsqlOutput r = IsqlScript(database, script);
    // A non-zero exit status throws, with the tool's output and the full script.
    if (r.status != 0)
        throw std::runtime_error("isql-fb failed on " + database + ":\n" + r.output + "\n--- script ---\n" + script);
    return r.output;
}
}  // namespace

void CreateDatabase(const std::string& file, const std::string& sql) {
    // No database is named on the command line because the script creates it. The file name is
    // quoted as SQL text, and a COMMIT follows the caller's SQL.
    std::string script = "CREATE DATABASE " + SqlText(file);
    script += " PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n" + sql + "\nCOMMIT;\n";
    Checked("", script);
}

std::string Isql(const std::string& file, const std::string& sql) { return Checked(file, sql + "\nCOMMIT;\n"); }

std::string IsqlValue(const std::string& file, const std::string& selectSql) {
    // With headings off, the first non-blank line is the value. If there is no such line, as with
    // a select that returns no rows, the result is "".
    for (const std::string& line : Lines(Isql(file, "SET HEADING OFF;\n" + selectSql + ";\n"))) {
        const std::string value = Trimmed(line, " \t\r");
        if (!value.empty()) return value;
    }
    return "";
}

std::string IsqlList(const std::string& file, const std::string& sql) {
    std::string out;
    for (std::string line : Lines(Isql(file, "SET LIST ON;\nSET BLOB ALL;\n" + sql + ";\n"))) {
        // For a line of only spaces, find_last_not_of gives npos, which plus one wraps to 0, so
        // the line becomes empty.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

IsqlOutput Validate(const std::string& file) {
    IsqlOutput r;
    r.output = Run(ShellQuote(GFIX) + " -v -full -user SYSDBA " + ShellQuote(file) + " 2>&1", &r.status);
    return r;
}

IsqlHolder::IsqlHolder(const std::string& file) : FProcess(std::make_unique<QProcess>()) {
    QProcess& p = *FProcess;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ISQL_FB, {"-q", "-user", "SYSDBA", QString::fromStdString(file)});
    // FHolding stays false if the tool does not start within 10 seconds. It also stays false if
    // the marker is not echoed within 20 seconds while the tool runs. The echoed marker shows that
    // the session has attached to the file.
    if (!p.waitForStarted(10000)) return;
    p.write("SET LIST ON;\nSELECT 'SEGURANDO' AS X FROM RDB$DATABASE;\n");
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("SEGURANDO") && t.elapsed() < 20000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        out += p.readAll();
    }
    FHolding = out.contains("SEGURANDO") && p.state() == QProcess::Running;
}

IsqlHolder::~IsqlHolder() {
    QProcess& p = *FProcess;
    // Closing standard input ends the session. A tool still running after 10 seconds is killed.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t b = 0;
    // A trailing "\n" adds no empty last line, while "a\n\nb" gives "a", "", "b". An empty text
    // gives no lines at all.
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(b, e - b));
        b = e + 1;
    }
    return lines;
}

}  // namespace testdb
