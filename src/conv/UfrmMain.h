#pragma once
// The main window: the three file fields, the run's progress, the log with its
// counters, and the commands. Its methods are spread over UfrmMain_*.cpp by
// concern (start-up, log, refresh, commands, copier, run).
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/SystemError.h"
#include "base/WorkingFile.h"
#include "conv/ConvAccount.h"
#include "conv/LogView.h"
#include "conv/RunFile.h"
#include "lib/FilenameEdit.h"
#include "base/Misc.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TNBitBtn;
class TNSimpleDataSet;

// The process's exit code: main returns it. The run sets 1 when the structure
// file cannot be copied; an unattended start ("-sair") adds 2 for a refused
// start or counted errors and 3 for a log or refused-rows file that no place
// could hold.
extern int ExitCode;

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

    // Options of the command line ("auto" is a keyword in C++).
    bool auto_ = false;
    bool log = true;
    bool ajuda = false;
    // Unattended ("-sair"): close by itself after a run, boxes to standard
    // error, log lines mirrored to Espelho.
    bool sair = false;
    // Run flags.
    bool Convertendo = false;
    bool Iniciado = false;
    bool Parar = false;
    // Counters behind Erro and Aviso; written only through SetErro and SetAviso.
    int32_t fErro = 0;
    int32_t fAviso = 0;
    // Where AddLine copies every log line (UTF-8, "\n" after each): standard
    // output with "-sair", none otherwise, and none once its reader is gone.
    std::FILE* Espelho = nullptr;

    // Start-up.
    void FormCreate();
    void FormShow();

    // Window.
    void AtualizarBotoes();
    bool FormCloseQuery();
    void chkLogClick();
    void edtDestinoChange();

    // Log.
    int32_t Erro() const { return fErro; }
    int32_t Aviso() const { return fAviso; }
    void SetErro(int32_t Value);
    void SetAviso(int32_t Value);
    void MsgErro(const Exception& E, const QString& Obs);
    void MsgAviso(const Exception& E, const QString& obs);
    void MsgCheck(const Exception& E, const QString& obs);
    void Tarefa(const QString& txt, bool zerar);
    // The only way lines enter the log (memoLog.Lines.Add): appends one line,
    // or several for a text with line breaks, to the view (see TLogView), to
    // the run's log file and to Espelho. The view keeps every line followed by
    // a line break, so that a first empty line is a line too.
    void AddLine(const QString& line);
    // The log view's lines: its text split at line breaks, less the empty
    // line after the last break.
    QStringList LogLines() const;
    // The file that holds this run's log; empty when no place could hold it.
    QString GetLogFileName() const;
    // Saves the log file when "log" is set; fails when no place can hold it.
    void FormClose();
    // The log file's places, best first: the per-user temporary folder, the
    // destination's folder, the system's temporary folder.
    QStringList LugaresDoLog() const;

    // Log view refresh.
    void tmr1Timer();

    // Commands.
    bool Verificar();
    // The origin, last of Verificar's checks: a file here as the others; on a
    // server, opened there, with the login asked for when the server refuses
    // it (never with "-sair"). False when refused or the login was cancelled.
    bool VerificarOrigem();
    void btnConvClick();
    void btnPararClick();

    // Copier and run.
    int RecordCount(const std::string& sql);
    void ConvQuery(const std::string& sql, TNSimpleDataSet* sdDest, const std::vector<std::string>& ReadOnlyFields,
                   std::function<void()> BeforeLoop, std::function<void()> BeforePost);
    void ConvQuery(const std::string& sql, const std::string& TableName,
                   const std::vector<std::string>& ReadOnlyFields, std::function<void()> BeforeLoop,
                   std::function<void()> BeforePost);
    void ConvTable(const std::string& TableName, const std::vector<std::string>& ReadOnlyField,
                   std::function<void()> BeforeLoop, std::function<void()> BeforePost);
    void ConvTable(const std::string& TableName, const std::vector<std::string>& ReadOnlyField);
    void ConvTable(const std::string& TableName);
    void ConvTable(const std::string& TableName, TNSimpleDataSet* sdDest,
                   const std::vector<std::string>& ReadOnlyField, std::function<void()> BeforeLoop,
                   std::function<void()> BeforePost);
    void SetGenerator(const std::string& TableName);
    void SetGenerator(const std::string& Gen_Id, const std::string& TableName, const std::string& KeyField,
                      int64_t MinValue);
    void Converter();

    // The file the run writes: the working file while it is claimed, the
    // destination field otherwise. The destination connection opens this.
    QString ArquivoDestinoAberto() const;
    // Why the copier stops: the user's request, or the signal that asked for it.
    std::string MotivoParada() const;
    // The destination's folder, as the user named it.
    QString PastaDestino() const;
    // Throws EFalhaDestino when E is a failure of the destination's storage
    // (see conv/DestinationFailure.h); returns otherwise.
    void FalhaDoDestino(const Exception& E) const;

    // An end-of-program signal (SIGINT, SIGTERM, SIGHUP) read from the event
    // loop: during a run, the stop request; otherwise the window closes as
    // "Sair" does. Open message boxes are closed first.
    void SinalRecebido(int sinal);
    // The first such signal, 0 for none.
    int Sinal() const { return FSinal; }

    // Accounting of the run: per-table tally, refused rows, overall progress.
    TConvAccount Conta;
    // "ConvCalvorinde_rejeitados.sql" beside the log file.
    QString GetRejeitadosFileName() const;
    // Run start: the tallies, the file of refused rows, the progress shown.
    void IniciarContas(const QDateTime& dhIni);
    // Counts the origin's rows for the progress (once, at the first table).
    void ContarOrigem();
    // After a table: its destination count, and an error when rows went missing.
    void ContarTabela(int64_t RecNo, std::exception_ptr falha);
    // Run end: the summary in the log, the file of refused rows closed, the
    // plain title back, the log saved.
    void TerminarContas();
    // The view of the log (its limit, the lines waiting for it).
    TLogView& Vista() { return *FVista; }

    // The verification ("Conferência"): every table the run copied, read back
    // from the pages of `arquivo` (which the engine has closed) and compared
    // with the origin; each difference an error line under its table, the
    // figures in the summary's column "conferidas".
    void Conferir(const std::string& arquivo);
    // Called with the file just before the verification reads it. Tests change
    // a page here, as a disk or another program could.
    std::function<void(const std::string& arquivo)> AntesDaConferencia;
    // Rows the verification found different or missing, in every table.
    int64_t Diferencas() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void ConnectEvents();
    // With "-sair", after a click on "Converter": sets the exit code and closes the window.
    void FecharSozinho(bool recusado);

    // Last of the checks before a run: takes the destination's working name.
    // Empty when taken (or left untaken for a destination that exists, which
    // the structure's copy then fails on), the reason in words otherwise.
    QString ReservarTrabalho();
    // The run's end for its file: the destination's name when the run reached
    // its end, the incomplete name otherwise; told in the log.
    void EntregarDestino(bool completo);
    void FecharCaixas();

    // The run's log file, made before its first line.
    void AbrirLog();
    // The log onto its file: from the view while the view holds all of it
    // (with what the user typed there), flushed otherwise; `fechar` lets go of it.
    void SalvarLog(bool fechar);
    // Places that failed the log or the refused-rows file: one warning in the
    // log each, naming the file, the reason and where it went. Returns the texts.
    QStringList ContarFalhasDosArquivos();
    // A text for the user: a box now (standard error with "-sair"), or at the
    // run's end in the window, so the run does not wait on it.
    void Avisar(const QString& texto);

    std::unique_ptr<TLogView> FVista;
    TRunFile FLog;
    QStringList FAvisos;  // boxes waiting for the run's end
    bool FContandoFalhas = false;
    base::TWorkingFile FTrabalho;
    bool FSobra = false;   // the working file is a leftover of a run that was killed
    QString FIncompleto;   // where a run that ended early left its file
    QString FApagado;      // the partial file removed after the disk filled up
    base::TStorageFailure FFalhaDestino = base::TStorageFailure::None;  // what stopped the run, if the destination
    int FSinal = 0;
    QStringList FParams;
    bool FShown = false;
    bool FCreateFailed = false;
    bool FDestinoRecusado = false;
    QString FTituloSimples;
    qint64 FUltimoProgressoMs = 0;
};

extern TfrmMain* frmMain;

// Takes the end-of-program signals for the program and hands each to the
// window's SinalRecebido from its event loop.
void WatchStopSignals(TfrmMain* janela);
