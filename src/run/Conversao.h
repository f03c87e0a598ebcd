#pragma once
// The conversion run, apart from any window: the checks before it, the
// structure copied, the tables of the plan copied in batches of 50, the
// generators, OTM_IX, the verification, the accounting and the summary, the
// log with its counters and files. It tells a TRunView what happens and asks
// it what needs an answer. Its methods are spread over Conversao_*.cpp by concern.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/Misc.h"
#include "base/SystemError.h"
#include "base/WorkingFile.h"
#include "run/ConvAccount.h"
#include "run/OrderedOutput.h"
#include "run/RunFile.h"
#include "run/RunView.h"

class TNSimpleDataSet;
namespace dbx {
class TOrigin;
class TSQLConnection;
}  // namespace dbx

// Why a run ended before its end, as its final message says first.
enum class TCausaParada {
    Nenhuma,    // it reached its end, or nothing told stopped it
    Destino,    // the destination's disk failed (EFalhaDestino)
    Servidor,   // the link to the origin's server was lost
    Parar,      // the user's "Parar"
    Sinal,      // an end-of-program signal
    Estrutura,  // the structure file could not be copied
    Falha,      // any other failure that ended the run
};

// The process's exit code: main returns it. The run sets 1 when the structure
// file cannot be copied; an unattended start ("-sair") adds 2 for a refused
// start or counted errors and 3 for a log or refused-rows file that no place
// could hold.
extern int ExitCode;

// The command line's usage text, shown for "-?".
extern const char* const kUsage;

class TConversao {
public:
    explicit TConversao(TRunView& view);
    ~TConversao();
    TConversao(const TConversao&) = delete;
    TConversao& operator=(const TConversao&) = delete;

    // The three files, as the user named them.
    QString ArqEstrutura;
    QString ArqOrigem;
    QString ArqDestino;

    // Options: the log file kept ("Gerar Log"); unattended ("-sair": boxes to
    // standard error, log lines mirrored to Espelho).
    bool log = true;
    bool sair = false;
    // Run flags. Convertendo and Parar are read and set from other threads.
    std::atomic<bool> Convertendo{false};
    bool Iniciado = false;
    std::atomic<bool> Parar{false};
    // Where AddLine copies every log line (UTF-8, "\n" after each): standard
    // output with "-sair", none otherwise, and none once its reader is gone.
    std::FILE* Espelho = nullptr;

    // Log.
    int32_t Erro() const { return fErro; }
    int32_t Aviso() const { return fAviso; }
    void SetErro(int32_t Value);
    void SetAviso(int32_t Value);
    void MsgErro(const Exception& E, const QString& Obs);
    void MsgAviso(const Exception& E, const QString& obs);
    void MsgCheck(const Exception& E, const QString& obs);
    void Tarefa(const QString& txt, bool zerar);
    // The only way lines enter the log: one line, or several for a text with
    // line breaks, to the view, to the run's log file and to Espelho.
    void AddLine(const QString& line);
    // The file that holds this run's log; empty when no place could hold it.
    QString GetLogFileName() const;
    // Saves the log file when "log" is set and lets go of it; fails when no
    // place can hold it.
    void FecharLog();
    // The log file's places, best first: the per-user temporary folder, the
    // destination's folder, the system's temporary folder.
    QStringList LugaresDoLog() const;

    // The checks before a run, each refusal told to the view; false when refused.
    bool Verificar();
    // The origin, last of Verificar's checks: a file here as the others; on a
    // server, opened there, with the login asked for when the server refuses
    // it (never with "-sair"). False when refused or the login was cancelled.
    bool VerificarOrigem();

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
    // The same through another attachment to the destination (a table copied beside others).
    void SetGenerator(const std::string& TableName, dbx::TSQLConnection& destino);
    void SetGenerator(const std::string& Gen_Id, const std::string& TableName, const std::string& KeyField,
                      int64_t MinValue);
    void Converter();

    // The file the run writes: the working file while it is claimed, the
    // destination otherwise. The destination connection opens this.
    QString ArquivoDestinoAberto() const;
    // Why the copier stops: the user's request, or the signal that asked for it.
    std::string MotivoParada() const;
    // The destination's folder, as the user named it.
    QString PastaDestino() const;
    // Throws EFalhaDestino when E is a failure of the destination's storage
    // (see run/DestinationFailure.h); returns otherwise.
    void FalhaDoDestino(const Exception& E) const;
    // Last of the checks before a run: takes the destination's working name.
    // Empty when taken (or left untaken for a destination that exists, which
    // the structure's copy then fails on), the reason in words otherwise.
    QString ReservarTrabalho();
    // Where a run that ended early left its file, or where it was removed from.
    QString Incompleto() const { return FIncompleto; }
    QString Apagado() const { return FApagado; }

    // An end-of-program signal (SIGINT, SIGTERM, SIGHUP), from any thread:
    // during a run, the stop request, told in the log. False when a signal
    // came before: only the first one counts.
    bool SinalRecebido(int sinal);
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
    // After a table: its destination count (through `destino`, the attachment
    // that copied it), and an error when rows went missing.
    void ContarTabela(int64_t RecNo, std::exception_ptr falha, dbx::TSQLConnection& destino);
    // Run end: the summary in the log, the file of refused rows closed, the
    // progress done, the log saved.
    void TerminarContas();

    // The verification ("Conferência"): every table the run copied, read back
    // from the pages of `arquivo` (which the engine has closed) and compared
    // with the origin; each difference an error line under its table, the
    // figures in the summary's column "conferidas".
    void Conferir(const std::string& arquivo);
    // Called with the file just before the verification reads it. Tests change
    // a page here, as a disk or another program could.
    std::function<void(const std::string& arquivo)> AntesDaConferencia;
    // Called on the run's thread after each batch of a table is applied and
    // told (with the rows done), and after a table's first row (with 0), just
    // before the stop request is looked at. Tests hold the run there, to stop
    // it at a batch of their choosing.
    std::function<void(int64_t feitas)> AposLote;
    // Rows the verification found different or missing, in every table.
    int64_t Diferencas() const;

    // After a run with errors, the text of the box that tells the user where
    // to look; empty when there were none. A run that stopped early starts it
    // with the cause, in the run's own words, and what the user can do; it
    // sends the user to support only for what support reads: refused rows,
    // lost values, differences the verification found, the origin's damage.
    QString MensagemDeErros() const;
    // The task running now, for a probe that names where the time went.
    QString TarefaAtual() const;

private:
    // The copier: the rows of `sql`, read from `origem`, into the table of sdDest.
    void Copiar(dbx::TOrigin& origem, const std::string& sql, TNSimpleDataSet* sdDest,
                const std::vector<std::string>& ReadOnlyFields, std::function<void()> BeforeLoop,
                std::function<void()> BeforePost);
    // The tables of the plan, as many at once as the machine's cores allow
    // (two at most) and the catalog lets run together (run/TableOrder.h); each
    // on an attachment of its own, its output told in the plan's order.
    void CopiarMesas();
    // The plan's step i, on the calling thread: its task, its table, its generator.
    void CopiarPasso(size_t i, dbx::TOrigin& origem, TNSimpleDataSet* sd, dbx::TSQLConnection& destino);
    // Another table ended the run: the tables still copying stop at their next batch.
    std::atomic<bool> FMesasParar{false};
    // What the tables tell, in the plan's order.
    TOrderedOutput FSaida;
    // The run's end for its file: the destination's name when the run reached
    // its end, the incomplete name otherwise; told in the log.
    void EntregarDestino(bool completo);
    // Notes what ended the run early: the first cause told stays, but for the
    // destination's disk, which decides what becomes of the file. True when noted.
    bool AnotarCausa(TCausaParada causa, const QString& texto);
    // Whether the run left something for the support desk to read: refused
    // rows, lost values, differences found by the verification, the origin's damage.
    bool ParaOSuporte() const;
    // The run's log file, made before its first line.
    void AbrirLog();
    // The log onto its file: from the view while the view holds all of it
    // (with what the user typed there), flushed otherwise; `fechar` lets go of it.
    void SalvarLog(bool fechar);
    // Places that failed the log or the refused-rows file: one warning in the
    // log each, naming the file, the reason and where it went. Returns the texts.
    QStringList ContarFalhasDosArquivos();
    // A text for the user: at once when unattended or between runs, at the
    // run's end in the window, so the run does not wait on it.
    void Avisar(const QString& texto);
    // One line to the log's file and Espelho, as AddLine gives it.
    void EscreverLinha(const QString& line, TLineKind kind);

    TRunView& FView;
    int32_t fErro = 0;
    int32_t fAviso = 0;
    TRunFile FLog;
    QStringList FAvisos;  // boxes waiting for the run's end
    bool FContandoFalhas = false;
    base::TWorkingFile FTrabalho;
    bool FSobra = false;   // the working file is a leftover of a run that was killed
    QString FIncompleto;   // where a run that ended early left its file
    QString FApagado;      // the partial file removed after the disk filled up
    base::TStorageFailure FFalhaDestino = base::TStorageFailure::None;  // what stopped the run, if the destination
    TCausaParada FCausa = TCausaParada::Nenhuma;  // what ended the run early
    QString FCausaTexto;                          // the cause, as the log words it
    QString FServidorPerdido;                     // the origin's server, when its link was lost
    base::TStorageFailure FFalhaEstrutura = base::TStorageFailure::None;  // the disk, when the structure's copy failed for it
    std::atomic<int> FSinal{0};
    std::atomic<bool> FSinalContado{false};  // the signal's line is in the log
    // Waits (briefly) for the line of a signal that asked for the stop.
    void AguardarLinhaDoSinal() const;
    // The stop asked for: by the user, or by a signal as soon as it came (its
    // handler notes it before any thread has read it).
    bool PararPedido() const;
    qint64 FUltimoProgressoMs = 0;
    // Lines come from the run's thread and, for a signal, from the one that reads it.
    mutable std::recursive_mutex FLinhas;
    QString FTarefa;
};

// The run of this program, for the data module's handlers.
extern TConversao* Conversao;
