#pragma once
// The run's overall progress, weighted by rows: the origin's row count of every
// table of the plan, taken once at the start, against the rows read so far;
// and an estimate of the time left from the pace so far.
#include <QString>

#include <cstdint>
#include <map>
#include <string>

class TRunProgress {
public:
    // Rows per table; a table missing from the map weighs nothing.
    void Start(std::map<std::string, int64_t> counts, int64_t nowMs);
    // Tables copied at once are followed each on its own.
    void TableStarted(const std::string& table);
    // Rows read so far in a table started.
    void RowsRead(const std::string& table, int64_t rows);
    // The table counts whole from now on, as a table left behind.
    void TableEnded(const std::string& table);
    int64_t Total() const { return FTotal; }
    // A table's rows as counted at the start; 0 when it was not counted.
    int64_t Weight(const std::string& table) const {
        const auto it = FCounts.find(table);
        return it == FCounts.end() ? 0 : it->second;
    }
    int64_t Done() const;
    // 0 to 100.
    int Percent() const;
    // Milliseconds left at the pace so far; -1 while too little is known.
    int64_t MsLeft(int64_t nowMs) const;

private:
    std::map<std::string, int64_t> FCounts;
    int64_t FTotal = 0;
    int64_t FFinished = 0;  // rows of the tables already left behind
    struct Running {
        int64_t weight = 0, read = 0;
    };
    std::map<std::string, Running> FRunning;
    int64_t FStartMs = 0;
};

// "menos de 1 min", "cerca de 3 min", "cerca de 1 h 20 min".
QString TimeLeftText(int64_t msLeft);
// "ConvCalvorinde: 42% (cerca de 1 min restante)"; without an estimate, the percentage alone.
QString ProgressTitle(int percent, int64_t msLeft);

// Unattended, a line of progress goes to standard error at most this often.
constexpr int64_t kProgressLineMs = 5000;
// A duration in a progress line: seconds with two decimals, "1,84".
QString SecondsText(int64_t ms);
// One line of progress on standard error, at once.
void WriteProgressLine(const QString& line);
