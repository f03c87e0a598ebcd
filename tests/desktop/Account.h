#pragma once
// The program as a desktop user or a scheduled job starts it, as a given
// account: a home of that account's own, no display, no FIREBIRD_LOCK,
// nothing inherited from the test's environment but PATH; and the build
// installed once into a prefix every account can read.
#include <map>
#include <string>
#include <vector>

#include "Program.h"
#include "TempDir.h"

namespace desktop {

// The ordinary account of these tests.
constexpr const char* kOrdinary = "nobody";

bool IsRoot();

// A folder every account may enter and read, removed at the end.
struct OpenDir : testdb::TempDir {
    OpenDir() : TempDir(Access::Everyone) {}
};
using testdb::GiveTo;
using testdb::Outcome;
using testdb::Started;

struct Launch {
    std::string user;                          // "" for the current account
    std::string home;                          // HOME of the run, made and given to the user
    std::vector<std::string> args;             // after the program
    std::map<std::string, std::string> env;    // added to the bare environment
};

// How a desktop session starts `program`: a bare environment, as the launch's account.
testdb::ProgramRun Session(const std::string& program, const Launch& launch, int timeoutMs = 300000);

// Rows of one table, read by the engine's own tool (as root: it reads every file).
long long Rows(const std::string& database, const std::string& table);

// `cmake --install` of the build into a temporary prefix every account can
// read, once per test process; its output is kept for the failure messages.
struct Installation {
    std::string prefix;
    int status = -1;
    std::string output;
    std::string Program() const { return prefix + "/bin/ConvCalvorinde"; }
    std::string AppDir() const { return prefix + "/lib/convcalvorinde"; }
};
const Installation& Installed();

}  // namespace desktop
