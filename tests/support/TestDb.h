#pragma once
// Throwaway databases for tests: a temporary folder removed at the end, and
// databases made from SQL by the engine's own command-line tool, so that the
// fixture does not depend on the code under test.
#include <filesystem>
#include <string>

namespace testdb {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

// Creates the database `file` (dialect 3, page size 8192, WIN1252) and runs `sql` in it.
void CreateDatabase(const std::string& file, const std::string& sql);
// Runs SQL in an existing database with the command-line tool; returns its output.
std::string Isql(const std::string& file, const std::string& sql);
// One value: the first data line of a one-column select, trimmed.
std::string IsqlValue(const std::string& file, const std::string& selectSql);
// Runs a shell command, returns its standard output and sets `status` to its exit status.
std::string Run(const std::string& command, int* status = nullptr);
// A word for the shell, whatever it holds.
std::string ShellQuote(const std::string& s);
// A whole file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& file);

}  // namespace testdb
