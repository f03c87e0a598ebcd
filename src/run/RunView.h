#pragma once
// What a run tells whoever shows it: the window, or the unattended output. The
// run calls these from its own thread; a view that draws on another thread
// (the window) passes them over. The run never knows which view it has.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>

// What a line of the log is, for a view that shows kinds apart.
enum class TLineKind { Texto, Tarefa, Erro, Aviso };

class TRunView {
public:
    virtual ~TRunView() = default;

    // A run begins: `tarefas` tasks in all; the log holds its lines while it runs.
    virtual void RunStarted(int tarefas) = 0;
    // The run is over: the log catches up, the commands come back.
    virtual void RunEnded() = 0;
    // A task begins; `zerar` starts its rows again from none.
    virtual void TaskStarted(const QString& caption, bool zerar) = 0;
    // Rows done out of rows in the current task; `texto` also shows the figures.
    virtual void RowsDone(int64_t feitas, int64_t total, bool texto) = 0;
    // One line of the log, with its kind (a text with line breaks is one call).
    virtual void LogLine(const QString& linha, TLineKind kind) = 0;
    virtual void Counters(int32_t erros, int32_t avisos) = 0;
    // The run's progress in a few words ("ConvCalvorinde: 42% ..."); empty when
    // the run no longer has any to tell.
    virtual void Progress(const QString& titulo) = 0;
    // The summary's lines, once at the end (they are in the log as well).
    virtual void Summary(const QStringList& linhas) = 0;

    // Questions and texts that wait for the user; the run waits for them.
    // A text the user must read.
    virtual void Warn(const QString& texto) = 0;
    // A failure that ended what the run was doing.
    virtual void Fail(const std::exception& E) = 0;
    // A server's login: false when the user gave none.
    virtual bool AskLogin(const QString& pedido, QString& usuario, QString& senha) = 0;
    // The whole log as the user sees it (with what they typed into it), when
    // the view holds all of it; false otherwise.
    virtual bool WholeLog(QStringList& linhas) = 0;
};
