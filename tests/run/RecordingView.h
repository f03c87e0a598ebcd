#pragma once
// A view of the test's own for runs driven without a window: it records what
// the run tells (the tasks, the log's lines with their kinds, the counters,
// the rows, the summary), and the log with its times masked.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "run/RunView.h"

namespace {

class RecordingView : public TRunView {
public:
    struct Rows {
        int64_t feitas = -1, total = -1;
        bool wentBack = false;  // feitas went down within the task
    };

    void RunStarted(int n) override { tarefas = n; ++started; }
    void RunEnded() override { ++ended; }
    void TaskStarted(const QString& caption, bool) override {
        tasks << caption;
        rows.emplace_back();
    }
    void RowsDone(int64_t feitas, int64_t total, bool) override {
        if (rows.empty()) rows.emplace_back();
        Rows& r = rows.back();
        if (feitas < r.feitas) r.wentBack = true;
        r.feitas = feitas;
        r.total = total;
        if (onRows) onRows(feitas, total);
    }
    void LogLine(const QString& linha, TLineKind kind) override { lines.emplace_back(linha, kind); }
    void Counters(int32_t e, int32_t a) override {
        erros = e;
        avisos = a;
    }
    void Progress(const QString& titulo) override { titles << titulo; }
    void Summary(const QStringList& linhas) override { summary = linhas; }
    void Warn(const QString& texto) override { warnings << texto; }
    void Fail(const std::exception& E) override { warnings << QString::fromUtf8(E.what()); }
    bool AskLogin(const QString&, QString&, QString&) override { return false; }
    bool WholeLog(QStringList&) override { return false; }

    // The log as a reader sees it: one entry per line, line breaks split.
    QStringList Log() const {
        QStringList out;
        for (const auto& [text, kind] : lines) {
            QString t = text;
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
            out << t.split('\n');
        }
        return out;
    }
    QStringList OfKind(TLineKind k) const {
        QStringList out;
        for (const auto& [text, kind] : lines)
            if (kind == k) out << text;
        return out;
    }

    int tarefas = -1, started = 0, ended = 0;
    int32_t erros = -1, avisos = -1;
    QStringList tasks, titles, summary, warnings;
    std::vector<Rows> rows;  // per task, in order
    std::vector<std::pair<QString, TLineKind>> lines;
    std::function<void(int64_t, int64_t)> onRows;
};

QStringList Masked(QStringList lines) {
    static const QRegularExpression stamp(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    static const QRegularExpression elapsed(R"(^Tempo transcorrido: \d\d:\d\d:\d\d$)");
    for (QString& line : lines) {
        line.replace(stamp, "DD/MM/YYYY hh:nn:ss");
        if (elapsed.match(line).hasMatch()) line = "Tempo transcorrido: hh:mm:ss";
    }
    return lines;
}

}  // namespace
