#pragma once
// The program run unattended under the suite's administrator password, and
// the checks every fault case ends with: every origin row accounted for, the
// password nowhere, the program ended by itself.
#include <gtest/gtest.h>

#include <string>

#include "FaultLog.h"
#include "FaultOrigins.h"
#include "Program.h"

namespace faults {

// The administrator password of every run in this suite: distinctive, so that
// finding it in any output is a leak and nothing else.
extern const char* const kPassword;

using testdb::LogFileName;
using testdb::Outcome;
using testdb::ProgramRun;
// The program with "-auto -sair" after `run.args`, under the suite's password
// unless `run.env` names another.
Outcome RunUnattended(ProgramRun run);

struct Accounting {
    long long origin = 0, destination = 0, rejected = 0;
};

// For every table of the plan: the destination's rows plus the rows the log
// names as rejected equal the origin's rows. A table whose task logged a
// failure of the table may hold fewer (the failure says so); a table whose
// task never started, or (cutLast) whose copy was cut off, holds none.
Accounting ExpectRowsAccounted(const ParsedLog& log, const Counts& origin, const Counts& destination,
                               bool cutLast = false);
// The administrator password appears nowhere in `text`.
void ExpectNoPassword(const std::string& text, const std::string& where);
// The program ended by itself, without a signal.
void ExpectEndedCleanly(const Outcome& o);

// One line of the suite's summary, printed for the report.
void Report(const std::string& name, const std::string& keyLine, int code, const Accounting& a);

}  // namespace faults
