// The run's overall progress by rows, its time left, the window title and the
// unattended progress lines (see RunProgress.h).
#include "run/RunProgress.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

// A negative count adds nothing to the total. Calling Start again drops every running and finished
// table, so progress restarts from zero.
void TRunProgress::Start(std::map<std::string, int64_t> counts, int64_t nowMs) {
    FCounts = std::move(counts);
    FTotal = 0;
    for (const auto& [table, rows] : FCounts) FTotal += std::max<int64_t>(rows, 0);
    FFinished = 0;
    FRunning.clear();
    FStartMs = nowMs;
}

void TRunProgress::TableStarted(const std::string& table) {
    // A table started again (its name twice) starts from nothing.
    TableEnded(table);
    const auto it = FCounts.find(table);
    // The weight is fixed when the table starts. A table missing from the counts weighs 0, so its
    // rows read never move the percentage.
    FRunning[table] = Running{it == FCounts.end() ? 0 : std::max<int64_t>(it->second, 0), 0};
}

void TRunProgress::RowsRead(const std::string& table, int64_t rows) {
    const auto it = FRunning.find(table);
    if (it != FRunning.end()) it->second.read = rows;
}

void TRunProgress::TableEnded(const std::string& table) {
    const auto it = FRunning.find(table);
    if (it == FRunning.end()) return;
    FFinished += it->second.weight;
    FRunning.erase(it);
}

int64_t TRunProgress::Done() const {
    int64_t done = FFinished;
    // A running table counts no more than its weight. A table started twice has its weight added
    // to FFinished twice, so the sum is also clamped to FTotal.
    for (const auto& [table, r] : FRunning) done += std::min(r.read, r.weight);
    return std::min(done, FTotal);
}

int TRunProgress::Percent() const {
    if (FTotal <= 0) return 0;
    return int(Done() * 100 / FTotal);
}

int64_t TRunProgress::MsLeft(int64_t nowMs) const {
    const int64_t done = Done(), elapsed = nowMs - FStartMs;
    // A pace taken from the first few rows or seconds says little.
    if (FTotal <= 0 || done * 100 < FTotal || elapsed < 2000) return -1;
    // This is elapsed time times rows left, divided by rows done. For example, 25 of 100 rows
    // after 60 s leaves 60000 * 75 / 25 = 180000 ms.
    return int64_t(double(elapsed) * double(FTotal - done) / double(done));
}

QString TimeLeftText(int64_t msLeft) {
    // Rounds to the nearest minute: 29999 ms gives 0, shown as under a minute; 89999 ms gives 1;
    // 125 minutes is shown as 2 h 5 min.
    const int64_t minutes = (msLeft + 30000) / 60000;
    if (minutes < 1) return QString::fromUtf8("menos de 1 min");
    if (minutes < 60) return QString::fromUtf8("cerca de %1 min").arg(minutes);
    const int64_t rest = minutes % 60;
    return rest ? QString::fromUtf8("cerca de %1 h %2 min").arg(minutes / 60).arg(rest)
                : QString::fromUtf8("cerca de %1 h").arg(minutes / 60);
}

QString SecondsText(int64_t ms) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(ms) / 1000.0, 'f', 2);
}

void WriteProgressLine(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stderr);
    // The flush pushes the line out before the call returns.
    std::fflush(stderr);
}

QString ProgressTitle(int percent, int64_t msLeft) {
    QString title = QString("ConvCalvorinde: %1%").arg(percent);
    if (msLeft >= 0) title += " (" + TimeLeftText(msLeft) + " restante)";
    return title;
}
