#pragma once
// Runs the program as a given account, the way a desktop user or a scheduled
// job starts it: a home of that account's own, no display, no FIREBIRD_LOCK,
// nothing inherited from the test's environment but PATH.
#include <QProcess>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

// The ordinary account of these tests.
constexpr const char* kOrdinary = "nobody";

bool IsRoot();
// A folder every account may enter and read, removed at the end.
class OpenDir {
public:
    OpenDir();
    ~OpenDir();
    OpenDir(const OpenDir&) = delete;
    OpenDir& operator=(const OpenDir&) = delete;
    std::string File(const std::string& name) const { return FPath + "/" + name; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Makes `folder` and gives it (and everything in it) to `user`; "" keeps the current owner.
void GiveTo(const std::string& path, const std::string& user);

struct Launch {
    std::string user;                          // "" for the current account
    std::string home;                          // HOME of the run, made and given to the user
    std::vector<std::string> args;             // after the program
    std::map<std::string, std::string> env;    // added to the bare environment
};

struct Outcome {
    int code = -1;
    bool crashed = false;
    std::string out, err;
};

// A started program; Wait collects its outcome.
class Started {
public:
    Started(const std::string& program, const Launch& run);
    // Waits until the program's standard output holds `text` or it ends; true if it holds it.
    bool WaitForOutput(const std::string& text, int timeoutMs = 120000);
    Outcome Wait(int timeoutMs = 300000);

private:
    std::unique_ptr<QProcess> FProcess;
    std::string FOut, FErr;
};

Outcome RunProgram(const std::string& program, const Launch& run);

// Rows of one table, read by the engine's own tool (as root: it reads every file).
long long Rows(const std::string& database, const std::string& table);

}  // namespace desktop

namespace desktop {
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
