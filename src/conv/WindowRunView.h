#pragma once
// The window as a view of the run. The run reports from its own thread; each
// report waits in a queue and the window draws them in their order on its own
// thread, at the next turn of its event loop. What needs an answer (a box, the
// login, the log's lines) is done on the window's thread while the run waits.
#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

#include "run/RunView.h"

class TfrmMain;

class TWindowRunView : public QObject, public TRunView {
public:
    explicit TWindowRunView(TfrmMain& janela);

    // Every report still waiting, drawn now; on the window's thread only.
    void Drain();

    void RunStarted(int tarefas) override;
    void RunEnded() override;
    void TaskStarted(const QString& caption, bool zerar) override;
    void RowsDone(int64_t feitas, int64_t total, bool texto) override;
    void LogLine(const QString& linha, TLineKind kind) override;
    void Counters(int32_t erros, int32_t avisos) override;
    void Progress(const QString& titulo) override;
    void Summary(const QStringList& linhas) override;
    void Warn(const QString& texto) override;
    void Fail(const std::exception& E) override;
    bool AskLogin(const QString& pedido, QString& usuario, QString& senha) override;
    bool WholeLog(QStringList& linhas) override;

private:
    void Queue(std::function<void()> report);
    // Runs `work` on the window's thread, after every report before it, and waits for it.
    void OnWindow(const std::function<void()>& work);

    TfrmMain& FJanela;
    std::mutex FMutex;
    std::vector<std::function<void()>> FFila;
    bool FPostado = false;  // a drain is on its way to the event loop
};
