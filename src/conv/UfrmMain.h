#pragma once
// The main window: the three file fields, the run's progress, the log with its
// counters, and the commands. It starts the run (run/Conversao.h) on a thread of
// its own and shows what the run tells it (conv/WindowRunView.h). Its methods are
// spread over UfrmMain_*.cpp by concern (start-up, commands, refresh, the run's reports).
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Misc.h"
#include "conv/LogView.h"
#include "lib/FilenameEdit.h"
#include "run/Conversao.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TNBitBtn;
class PaintThrottle;
class TWindowRunView;

// The log view's redraw, switched through queued calls on the view itself, so
// that they take effect in the order in which the event loop reaches them.
void DisableRefresh(QPlainTextEdit* Memo);
// Redraw on, caret after the last character, the caret scrolled into view.
void EnableRefresh(QPlainTextEdit* Memo);

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Params: the command-line parameters, the program's name left out.
    explicit TfrmMain(const QStringList& Params, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Components, in the order of their declaration in the design.
    QGroupBox* GroupBox1;
    TFilenameEdit* edtOrigem;
    QLabel* Label1;
    TFilenameEdit* edtDestino;
    QLabel* Label2;
    QProgressBar* pbTabela;
    QLabel* lblTarefa;
    QProgressBar* pbReg;
    QLabel* lblReg;
    QLabel* Label3;
    QPlainTextEdit* memoLog;
    TNBitBtn* btnConv;
    TNBitBtn* btnFechar;
    QLabel* Label4;
    TFilenameEdit* edtEstr;
    QLabel* Label5;
    QLabel* txtErro;
    QCheckBox* chkLog;
    QLabel* lbl1;
    QLabel* lblAviso;
    QTimer* tmr1;
    QPushButton* btnParar;

    // Options of the command line ("auto" is a keyword in C++); "-log" and
    // "-sair" are the run's (Run().log, Run().sair).
    bool auto_ = false;
    bool ajuda = false;

    // The run this window shows and starts.
    TConversao& Run() { return *FRun; }
    const TConversao& Run() const { return *FRun; }

    // Start-up.
    void FormCreate();
    void FormShow();

    // Window.
    void AtualizarBotoes();
    bool FormCloseQuery();
    void chkLogClick();
    void edtDestinoChange();
    // The log view's lines: its text split at line breaks, less the empty
    // line after the last break. Reports still on their way are shown first.
    QStringList LogLines() const;
    // Saves the log file when "log" is set; fails when no place can hold it.
    void FormClose();

    // Log view refresh.
    void tmr1Timer();

    // Commands.
    void btnConvClick();
    void btnPararClick();
    // The run on its own thread; the window answers until it ends.
    void Converter();

    // An end-of-program signal (SIGINT, SIGTERM, SIGHUP) read from the event
    // loop: during a run, the stop request; otherwise the window closes as
    // "Sair" does. Open message boxes are closed first.
    void SinalRecebido(int sinal);

    // The view of the log (its limit, the lines waiting for it).
    TLogView& Vista() { return *FVista; }

    // What the run tells, drawn on the window's thread (see conv/WindowRunView.h).
    void MostrarInicio(int tarefas);
    void MostrarFim();
    void MostrarTarefa(const QString& caption, bool zerar);
    void MostrarRegistros(int64_t feitas, int64_t total, bool texto);
    void MostrarContadores(int32_t erros, int32_t avisos);
    void MostrarProgresso(const QString& titulo);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void ConnectEvents();
    // With "-sair", after a click on "Converter": sets the exit code and closes the window.
    void FecharSozinho(bool recusado);
    void FecharCaixas();
    // The file fields into the run, whenever they change outside a run.
    void PassarArquivos();

    std::unique_ptr<TLogView> FVista;
    std::unique_ptr<TWindowRunView> FView;
    std::unique_ptr<TConversao> FRun;
    std::unique_ptr<PaintThrottle> FThrottle;
    QStringList FParams;
    bool FShown = false;
    bool FCreateFailed = false;
    bool FDestinoRecusado = false;
    QString FTituloSimples;
};

extern TfrmMain* frmMain;

// Takes the end-of-program signals for the program and hands each to the
// window's SinalRecebido from its event loop.
void WatchStopSignals(TfrmMain* janela);
