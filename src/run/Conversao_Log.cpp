// The conversion log: its lines, the error and warning counters, and the log file.
#include <QFile>

#include "run/LogFile.h"
#include "run/ServerText.h"
#include "run/Conversao.h"
#include "dbx/DatabaseName.h"
#include "dbx/TDBXError.h"

namespace {

QString FailureLine(const Exception& E, const QString& Obs) {
    return QString::fromUtf8(E.ClassName()) + ": \"" + QString::fromUtf8(E.Message()) + "\" " + Obs;
}

// The origin's server whose link `E` says was lost, empty when `E` is no such
// failure. The origin's name is read only then: reading the field looks at
// the disk, once per refused row otherwise.
std::string LostServer(const Exception& E, const std::function<QString()>& origem) {
    const auto* engine = dynamic_cast<const dbx::TDBXError*>(&E);
    if (!engine || !engine->ConnectionLost()) return std::string();
    const dbx::TDatabaseName name = dbx::ParseDatabaseName(QFile::encodeName(origem()).toStdString());
    return name.Remote ? dbx::ServerOf(name) : std::string();
}

// A link to the origin's server that broke is said in words, naming the
// server, before the engine's own text; the line keeps its class and form.
QString FailureLine(const Exception& E, const QString& Obs, const std::string& servidor) {
    if (servidor.empty()) return FailureLine(E, Obs);
    return QString::fromUtf8(E.ClassName()) + ": \"" + ConnectionLostText(servidor) + "\n" +
           QString::fromUtf8(E.Message()) + "\" " + Obs;
}

// Counters have no upper bound: past the largest value they wrap, they never trap.
int32_t Plus1(int32_t value) { return int32_t(uint32_t(value) + 1u); }

}  // namespace

void TConversao::SetErro(int32_t Value) {
    fErro = Value;
    FView.Counters(fErro, fAviso);
}

void TConversao::SetAviso(int32_t Value) {
    fAviso = Value;
    FView.Counters(fErro, fAviso);
}

void TConversao::MsgErro(const Exception& E, const QString& Obs) {
    const std::string servidor = LostServer(E, [this] { return ArqOrigem; });
    const QString linha = FailureLine(E, Obs, servidor);
    FSaida.Tell([this, servidor, linha] {
        EscreverLinha(linha, TLineKind::Erro);
        SetErro(Plus1(fErro));
        // The origin's server gone: what the run could still read from it is
        // lost, and the run's final message starts with it.
        if (!servidor.empty() && AnotarCausa(TCausaParada::Servidor, ConnectionLostText(servidor)))
            FServidorPerdido = QString::fromStdString(servidor);
    });
}

void TConversao::MsgAviso(const Exception& E, const QString& obs) {
    const QString linha = FailureLine(E, obs, LostServer(E, [this] { return ArqOrigem; }));
    FSaida.Tell([this, linha] {
        EscreverLinha(linha, TLineKind::Aviso);
        SetAviso(Plus1(fAviso));
    });
}

void TConversao::MsgCheck(const Exception& E, const QString& obs) {
    // SQL code -204: a name the database does not define, such as a table the
    // origin lacks. Decided by the engine's own code of the failure: a "-204"
    // elsewhere in the text (a folder "backup-2041" in a path) says nothing.
    const auto* engine = dynamic_cast<const dbx::TDBXError*>(&E);
    if (engine && engine->SQLCode() == -204)
        MsgAviso(E, obs);
    else
        MsgErro(E, obs);
}

void TConversao::Tarefa(const QString& txt, bool zerar) {
    FSaida.Tell([this, txt, zerar] {
        {
            std::lock_guard<std::recursive_mutex> vez(FLinhas);
            FTarefa = txt;
        }
        FView.TaskStarted(txt, zerar);
        EscreverLinha(QString(), TLineKind::Texto);
        EscreverLinha(txt, TLineKind::Tarefa);
    });
}

void TConversao::AddLine(const QString& line) {
    FSaida.Tell([this, line] { EscreverLinha(line, TLineKind::Texto); });
}

QString TConversao::TarefaAtual() const {
    std::lock_guard<std::recursive_mutex> vez(FLinhas);
    return FTarefa;
}

void TConversao::EscreverLinha(const QString& line, TLineKind kind) {
    // The line goes whole to each copy before another thread's line; a box
    // about the files is asked for outside, so the thread that answers it
    // never waits here for this one.
    std::unique_lock<std::recursive_mutex> vez(FLinhas);
    FView.LogLine(line, kind);
    // The file and the copy break lines where the view does.
    QString text = line;
    if (text.contains('\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace('\r', '\n');
    }
    if (FLog.IsOpen()) FLog.Write(LogFileBytes(text));
    if (Espelho) {
        if (std::fputs((text + '\n').toUtf8().constData(), Espelho) < 0 || std::fflush(Espelho) != 0) {
            // Its reader went away (a pipe closed early): the run goes on, its
            // log goes on in the file.
            Espelho = nullptr;
            std::fputs(QString::fromUtf8("A saída padrão foi fechada: as linhas seguintes do log vão só para o "
                                         "arquivo \"%1\".\n")
                           .arg(GetLogFileName())
                           .toUtf8()
                           .constData(),
                       stderr);
            std::fflush(stderr);
        }
    }
    // Told after the line itself, which every copy of the log then holds first.
    const bool falhas = FLog.HasFailures() || Conta.RefusedFile().File().HasFailures();
    vez.unlock();
    if (falhas) {
        for (const QString& aviso : ContarFalhasDosArquivos()) Avisar(aviso);
    }
}
