#pragma once
// The run's log read back: the plan's tasks by caption, the log file's
// encoding (Windows-1252, CR LF), and the parser that splits the lines into
// tasks, failures and the summary.
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "Isql.h"

namespace faults {

// The tasks of a run in order: the plan's tables between the copy of the
// structure and the last three tasks.
struct PlanTask {
    const char* caption;
    const char* table;  // null for the tasks that copy no table
};
const std::vector<PlanTask>& Plan();

// The log file that the window writes for these lines: Windows-1252, CR LF.
std::string AsLogFile(const std::string& utf8Lines);
// Every character that Windows-1252 defines from the blank on, in code order, as UTF-8.
std::string Win1252Letters();

struct Failure {
    std::string cls, message, note;
    // Counted as a warning by the log's rules: an engine failure with SQL code
    // -204, a column of a type the program does not copy, or a log or
    // refused-rows file that a place could not take.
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
    // The verification's plain lines: the values the conversion changed on purpose, by name.
    std::vector<std::string> notes;
};

// One table's line of the summary after the run's end lines.
struct SummaryLine {
    bool numbers = false;  // else the line says in words why the table has none
    long long origin = 0, destination = 0, refused = 0, lost = 0;
    long long unreadable = 0;  // "ilegíveis", when the summary has that column
    long long verified = -1;   // "conferidas", when the run's verification gave the table a number
    std::string words;
};

struct ParsedLog {
    bool started = false, ended = false;
    // By table name as the summary writes it; "Total" too.
    std::map<std::string, SummaryLine> summary;
    bool hasSummary = false;
    std::vector<std::string> columns;  // the headings of the "Resumo" line
    std::vector<std::string> summaryNotes;  // the lines under the Total line
    std::vector<Failure> beforeTasks;
    std::vector<Section> sections;
    std::vector<std::string> stray;  // lines that are no task, failure, start or end
    const Section* Find(const std::string& caption) const;
    int Count(const std::string& cls, const std::string& text) const;
    int Errors() const;
    int Warnings() const;
    int Rejected() const;
};

using testdb::Lines;
std::vector<std::string> Lines(const QStringList& lines);
ParsedLog ParseLog(const std::vector<std::string>& lines);

}  // namespace faults
