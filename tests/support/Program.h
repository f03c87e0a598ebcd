#pragma once
// The one way tests start the built program as a process of its own: in a
// home of its own (the log file lands under it), as the current account or
// as another one, with the test's environment or a bare one such as a
// desktop session gives, with a timeout, a file-size limit or a kill at a
// given log line. Outcome holds what it printed, how it ended and its log.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace testdb {

struct ProgramRun {
    std::string program;             // "": the built program
    std::vector<std::string> args;   // as given; nothing is added
    std::string home;                // its HOME, XDG folders under it; made when missing
    std::string user;                // "": the current account; else started as that account, home given to it
    // Only PATH, HOME, the XDG folders, USER and `env`, as a desktop session
    // starts it; otherwise the test's environment, offscreen, without XDG_RUNTIME_DIR.
    bool bare = false;
    std::map<std::string, std::string> env;  // added last
    long long fileLimit = 0;         // RLIMIT_FSIZE in bytes for the process, 0 for none
    std::string killAfter;           // a line of standard output after which the process gets SIGKILL
    int killDelayMs = 300;
    int timeoutMs = 120000;          // then it is killed
    // Standard output goes to this program (its own output dropped) instead of
    // being read here: a reader that may stop early, such as {"head", "-n", "1"}.
    std::vector<std::string> outputTo;
};

struct Outcome {
    bool finished = false;  // ended by itself within the timeout
    bool crashed = false;   // ended by a signal
    int code = -1;          // the exit code, or the signal's number when crashed
    std::string out, err;            // standard output and error, as written
    std::optional<std::string> log;  // the log file's bytes, if there is one
};

// The program the build made.
std::string BuiltProgram();
// Where the program saves its log under a home.
std::string LogFileName(const std::string& home);
// Makes `path` (and its parents) and gives it, with everything in it, to `user`; "" keeps the owner.
void GiveTo(const std::string& path, const std::string& user);

// A started program; Wait collects its outcome.
class Started {
public:
    explicit Started(const ProgramRun& run);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    bool Running() const;
    // Waits until the program's standard output holds `text` or it ends; true if it holds it.
    bool WaitForOutput(const std::string& text, int timeoutMs = 120000);
    // The same for its standard error.
    bool WaitForError(const std::string& text, int timeoutMs = 120000);
    // Sends `signal` to the program.
    void Signal(int signal);
    Outcome Wait();

private:
    bool WaitFor(const std::string& in, const std::string& text, int timeoutMs);

    ProgramRun FRun;
    std::unique_ptr<QProcess> FProcess;
    std::unique_ptr<QProcess> FReader;  // of standard output, when the run names one
    std::string FOut, FErr;
    bool FStarted = false;
};

Outcome RunProgram(const ProgramRun& run);

}  // namespace testdb
