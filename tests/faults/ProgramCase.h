#pragma once
// A fault case run through the real program, unattended: the case prepares
// its files, the runner takes the origin's picture, runs the program and
// checks the log, the exit code, the origin and the destination.
#include <functional>
#include <map>
#include <vector>
#include <ostream>
#include <memory>
#include <string>

#include "FaultKit.h"
#include "TempDir.h"

namespace faults {

// What becomes of the destination file.
enum class Dest {
    Converted,  // a database: validated, every origin row accounted for
    Unchanged,  // it existed before and keeps its bytes
    Absent,     // no file of that name afterwards
    Other,      // the case's own check says
};

struct CaseFiles {
    const testdb::TempDir& dir;
    std::string origin, destination;
    std::string program;     // empty: the built program
    std::string home;        // the program's HOME
    long long fileLimit = 0;
    std::vector<std::string> options;  // after origin and destination
    std::map<std::string, std::string> env;  // the program's environment, added last
    // What the case keeps until its checks are done (a file system it mounted).
    std::vector<std::shared_ptr<void>> keep;
};

// What a case's own check gets to see.
struct CaseResult {
    const CaseFiles& files;
    const Outcome& outcome;
    const ParsedLog& log;
    const Counts& originRows;  // before the run
    Accounting& rows;          // for the report; a case that accounts rows itself fills it
};

struct ProgramCase {
    const char* name;
    std::function<void(CaseFiles&)> prepare;
    int code;               // expected exit code
    const char* keyClass;   // class of the failure the log must hold ("" for any class)
    const char* keyText;    // part of that failure's message; null when the log holds no failure
    int keyCount;           // how many such failures, -1 for one or more
    const char* errText;    // part of standard error, "" for no expectation
    Dest dest;
    bool holdOrigin = false;  // another process keeps the origin open during the run
    bool logSaved = true;     // a run that started leaves its log; a refused start writes none
    std::function<void(const CaseResult&)> extra = nullptr;
};

// Test names and failures show the case by its name.
inline void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

// Runs the case and checks it; returns what the program did.
Outcome RunCase(const ProgramCase& c);

// gtest's name for a case of a table.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& i) const {
        return i.param.name;
    }
};

}  // namespace faults
