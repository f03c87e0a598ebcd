// The shell and whole files, for tests.
#include "Shell.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testdb {

std::string Run(const std::string& command, int* status) {
    std::string out;
    // Only standard output is piped; standard error goes to the test's own.
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run: " + command);
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = ::pclose(p);
    // A command ended by a signal reports -1 rather than a code.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string ShellQuote(const std::string& s) {
    std::string r = "'";
    // Each quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string ReadBytes(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << bytes;
    // The stream's state after writing covers a failed open as well as a failed write.
    if (!f) throw std::runtime_error("cannot write " + file);
}

bool Exists(const std::string& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts; on error the status is
    // not-found, giving false.
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

}  // namespace testdb
