#pragma once
// The shell and whole files, for tests: a command's output and exit status,
// a word quoted for the shell, a file's bytes read or written at once.
#include <string>

namespace testdb {

// Runs a shell command, returns its standard output and sets `status` to its exit status.
std::string Run(const std::string& command, int* status = nullptr);
// A word for the shell, whatever it holds.
std::string ShellQuote(const std::string& s);
// A whole file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& file);
// Writes `bytes` as the whole file; throws when it cannot.
void WriteBytes(const std::string& file, const std::string& bytes);
// Something of that name exists, a broken link too.
bool Exists(const std::string& file);

}  // namespace testdb
