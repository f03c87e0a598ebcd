/*
 * Builds throwaway databases for tests by writing SQL to a temporary script and running the
 * engine's command-line tool, isql-fb, on it through the shell. CreateDatabase and Isql wrap the
 * caller's SQL between a UTF8 prologue, which creates or connects, and a final COMMIT. RunScript
 * runs the wrapped script and throws with the tool's output and the script when the tool exits
 * nonzero. IsqlValue reads the first non-blank line of a headerless select. TempDir makes a fresh,
 * uniquely named folder and removes it with its contents when destroyed.
 */
#include "TestDb.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testdb {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so the loop draws new random
    // numbers until it makes a folder of its own.
    for (;;) {
        // No "-" before the numbers: a path holding "-204" would turn every engine
        // failure that names it into a warning, by the log's rule.
        FPath = base / ("convtest_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        if (std::filesystem::create_directory(FPath)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have removed the owner's rights, and remove_all needs them to enter the folder;
    // errors go to ec, so the destructor never throws.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
}

std::string Run(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run: " + command);
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = ::pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string ShellQuote(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string ReadBytes(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {

std::string RunScript(const std::string& script, bool bail) {
    // mkstemp creates the file and replaces the XXXXXX in `name` in place; the descriptor is
    // closed and the file is reopened by name to write the script.
    char name[] = "/tmp/convtest_sql_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot create a script file");
    ::close(fd);
    {
        std::ofstream f(name, std::ios::binary);
        f << script;
    }
    int status = 0;
    // 2>&1 folds the tool's error messages into the returned output, so a thrown error shows them;
    // with -bail the tool stops at the first failing statement.
    const std::string out = Run(std::string("isql-fb -q ") + (bail ? "-bail " : "") + "-user SYSDBA -i " +
                                    ShellQuote(name) + " 2>&1",
                                &status);
    ::unlink(name);
    if (status != 0) throw std::runtime_error("isql-fb failed:\n" + out + "\n--- script ---\n" + script);
    return out;
}
}  // namespace

void CreateDatabase(const std::string& file, const std::string& sql) {
    std::string escaped;
    // Single quotes are doubled for the SQL string literal, e.g. a'b becomes 'a''b'.
    for (char c : file) escaped += c == '\'' ? std::string("''") : std::string(1, c);
    RunScript("SET NAMES UTF8;\nCREATE DATABASE '" + escaped +
                  "' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n" + sql + "\nCOMMIT;\n",
              true);
}

std::string Isql(const std::string& file, const std::string& sql) {
    std::string escaped;
    for (char c : file) escaped += c == '\'' ? std::string("''") : std::string(1, c);
    return RunScript("SET NAMES UTF8;\nCONNECT '" + escaped + "';\n" + sql + "\nCOMMIT;\n", true);
}

std::string IsqlValue(const std::string& file, const std::string& selectSql) {
    // With the heading off, the value's line is the first one holding anything but blanks.
    const std::string out = Isql(file, "SET HEADING OFF;\n" + selectSql + ";\n");
    size_t b = 0;
    while (b < out.size()) {
        size_t e = out.find('\n', b);
        if (e == std::string::npos) e = out.size();
        std::string line = out.substr(b, e - b);
        // Spaces, tabs and carriage returns are trimmed, and blank lines are skipped: "\n   42
        // \r\n" gives "42"; output with no other character gives "".
        const size_t f = line.find_first_not_of(" \t\r");
        if (f != std::string::npos) {
            const size_t l = line.find_last_not_of(" \t\r");
            return line.substr(f, l - f + 1);
        }
        b = e + 1;
    }
    return "";
}

}  // namespace testdb
