#pragma once
// What every fault case needs: origins built from the origin schema, the real
// program run with a timeout, the log read back into tasks and failures, and
// the checks that nothing was lost: the origin unchanged, every origin row
// either in the destination or named by the log as rejected.
#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestDb.h"

namespace faults {

// The administrator password of every run in this suite: distinctive, so that
// finding it in any output is a leak and nothing else.
extern const char* const kPassword;

// The tasks of a run in order: the plan's tables between the copy of the
// structure and the last two tasks.
struct PlanTask {
    const char* caption;
    const char* table;  // null for the tasks that copy no table
};
const std::vector<PlanTask>& Plan();

// ---- files and databases ----

using testdb::ReadBytes;
using testdb::ShellQuote;
void WriteBytes(const std::string& file, const std::string& bytes);
bool Exists(const std::string& file);
// Bytes that are no database, the same at every run.
std::string RandomBytes(size_t n);

// Runs SQL (UTF-8) in an existing database with the engine's own tool, the
// file named on its command line so that any name will do; returns the output.
std::string Isql(const std::string& file, const std::string& sql);
// A name as a quoted SQL identifier.
std::string SqlName(const std::string& name);

// A Ravelmont origin: db/origin_schema.sql, then `sql` (UTF-8) in the same session.
void MakeOrigin(const std::string& file, const std::string& sql);
// The bundled sample origin without its one orphan contact: it converts without error.
void CopyCleanSample(const std::string& file);
// Rows per user table, by the engine's (upper-case) table name.
using Counts = std::map<std::string, long long>;
Counts RowCounts(const std::string& file);
// Metadata and every row of every user table, as the engine's own tool prints
// them: one line a row, a blob as its length and the engine's hash of it.
std::string Dump(const std::string& file);
// `gfix -v -full`: its exit status and output (empty for a clean database).
struct Validation {
    int status = -1;
    std::string out;
};
Validation Validate(const std::string& file);
// The database validates without errors; page warnings (pages that a write
// cut short left allocated but unused) only when allowed.
void ExpectValid(const std::string& file, bool pageWarningsAllowed);

// An engine session of another process holding a database open, until destroyed.
class Holder {
public:
    explicit Holder(const std::string& file);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool Holding() const { return FHolding; }

private:
    struct Impl;
    Impl* FImpl;
    bool FHolding = false;
};

// ---- the real program ----

struct ProgramRun {
    std::string program;             // default: the built program
    std::vector<std::string> args;   // origin, destination, options ("-auto -sair" added)
    std::string home;                // its HOME; the log file lands under it
    long long fileLimit = 0;         // RLIMIT_FSIZE in bytes for the process, 0 for none
    std::string killAfter;           // a log line after which the process gets SIGKILL
    int killDelayMs = 300;
    int timeoutMs = 120000;
};

struct Outcome {
    bool finished = false;  // ended by itself within the timeout
    bool crashed = false;   // ended by a signal
    int code = -1;
    std::string out, err;            // standard output and error, UTF-8
    std::optional<std::string> log;  // the log file's bytes, if there is one
};

Outcome RunProgram(const ProgramRun& run);
std::string LogFileName(const std::string& home);
// The log file that the window writes for these lines: Windows-1252, CR LF.
std::string AsLogFile(const std::string& utf8Lines);
// Every character that Windows-1252 defines from the blank on, in code order, as UTF-8.
std::string Win1252Letters();
// A text as a SQL string literal, quotes doubled.
std::string SqlText(const std::string& s);

// ---- the log ----

struct Failure {
    std::string cls, message, note;
    // Counted as a warning by the log's rules: an engine failure with SQL code
    // -204, or a column of a type the program does not copy.
    bool Warning() const;
    // A column left out of the copy, with the rest of its table copied.
    bool ColumnLeftOut() const;
    // One origin row that did not reach the destination.
    bool RowRejected() const;
    // One value of a row that was kept: the note names the field first, then the row.
    bool ValueFailure() const { return !note.empty() && note.find(" = ") > note.find(']'); }
    // The note that names the row by its key ("[EMP_ID = 7]"), whatever the failure.
    std::string RowKey() const;
    // A failure of the table (or of the run) rather than of a row or a value.
    bool TableLevel() const { return !RowRejected() && !ValueFailure() && !ColumnLeftOut(); }
};

struct Section {
    std::string caption;
    std::vector<Failure> failures;
};

// One table's line of the summary after the run's end lines.
struct SummaryLine {
    bool numbers = false;  // else the line says in words why the table has none
    long long origin = 0, destination = 0, refused = 0, lost = 0;
    std::string words;
};

struct ParsedLog {
    bool started = false, ended = false;
    // By table name as the summary writes it; "Total" too.
    std::map<std::string, SummaryLine> summary;
    bool hasSummary = false;
    std::vector<Failure> beforeTasks;
    std::vector<Section> sections;
    std::vector<std::string> stray;  // lines that are no task, failure, start or end
    const Section* Find(const std::string& caption) const;
    int Count(const std::string& cls, const std::string& text) const;
    int Errors() const;
    int Warnings() const;
    int Rejected() const;
};

std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Lines(const QStringList& lines);
ParsedLog ParseLog(const std::vector<std::string>& lines);

// ---- the checks ----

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
