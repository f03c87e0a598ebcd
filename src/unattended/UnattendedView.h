#pragma once
// The run with nobody at the screen ("-sair" without a display): the log's
// lines go to standard output (the run's mirror), every box's text goes to
// standard error, and a question gets its documented default.
#include "run/RunView.h"

class TUnattendedView : public TRunView {
public:
    void RunStarted(int) override {}
    void RunEnded() override {}
    void TaskStarted(const QString&, bool) override {}
    void RowsDone(int64_t, int64_t, bool) override {}
    void LogLine(const QString&, TLineKind) override {}
    void Counters(int32_t, int32_t) override {}
    void Progress(const QString&) override {}
    void Summary(const QStringList&) override {}
    void Warn(const QString& texto) override;
    void Fail(const std::exception& E) override;
    // Nobody is there to type a login: none is given.
    bool AskLogin(const QString&, QString&, QString&) override { return false; }
    // The log is whole in its file, written line by line.
    bool WholeLog(QStringList&) override { return false; }
};
