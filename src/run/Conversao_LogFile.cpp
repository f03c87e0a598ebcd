// The run's log file: made before the run's first line in the first place that
// takes it, written line by line, saved again at the run's end and at close;
// and every place that failed it, or the refused-rows file, told in words.
#include <QDir>
#include <QFileInfo>

#include "run/LogFile.h"
#include "run/Conversao.h"
#include "lib/Dados.h"

namespace {
const char* const kLog = "ConvCalvorinde";

QString Falhas(const std::vector<TRunFile::TFalha>& falhas, const QString& papel) {
    QStringList frases;
    for (const TRunFile::TFalha& f : falhas)
        frases << QString::fromUtf8("O arquivo %1 \"%2\" não pode ser %3: %4.")
                      .arg(papel, QDir::toNativeSeparators(f.arquivo),
                           f.criando ? QString::fromUtf8("criado") : QString::fromUtf8("gravado"), f.motivo);
    return frases.join(' ');
}
}  // namespace

QStringList TConversao::LugaresDoLog() const {
    QStringList lugares{dirTemp};
    if (!ArqDestino.trimmed().isEmpty()) lugares << QFileInfo(ArqDestino).absolutePath();
    lugares << QDir::tempPath();
    for (QString& l : lugares) l = QDir::cleanPath(l);
    lugares.removeDuplicates();
    return lugares;
}

QString TConversao::GetLogFileName() const {
    if (FLog.Lost()) return QString();
    if (!FLog.FileName().isEmpty()) return FLog.FileName();
    // A run without "Gerar Log" has no file: the default name would be an older run's.
    if (Iniciado && !log) return QString();
    return dirTemp + kLog + ".log";
}

void TConversao::AbrirLog() {
    FLog.Begin(LugaresDoLog(), kLog, ".log");
    if (log) FLog.Open();
}

void TConversao::FecharLog() { SalvarLog(true); }

void TConversao::SalvarLog(bool fechar) {
    // A start that converted nothing leaves the last run's log as it was.
    if (!Iniciado) return;
    if (!log) {
        FLog.Remove();
        return;
    }
    // A window whose run made no file yet tries every place; one that found no
    // place tries them again when the user closes it again, not unattended.
    if ((FLog.Lost() && fechar && !sair) || (!FLog.Lost() && !FLog.IsOpen() && FLog.FileName().isEmpty()))
        FLog.Begin(LugaresDoLog(), kLog, ".log");
    FLog.Check();
    QStringList linhas;
    if (FView.WholeLog(linhas))
        FLog.Rewrite(LogFileBytes(linhas));
    else
        FLog.Flush();
    const QStringList avisos = ContarFalhasDosArquivos();
    if (FLog.Lost())
        throw EArquivoNaoGravado(avisos.isEmpty() ? "Nenhuma pasta pôde receber o log desta conversão."
                                                  : avisos.join(' ').toStdString());
    for (const QString& aviso : avisos) Avisar(aviso);
    if (fechar) FLog.Close();
}

QStringList TConversao::ContarFalhasDosArquivos() {
    QStringList avisos;
    // Telling a failure writes to the log, which may fail again: told by the outer call.
    if (FContandoFalhas) return avisos;
    FContandoFalhas = true;
    TRunFile& rejeitados = Conta.RefusedFile().File();
    for (TRunFile* arquivo : {&FLog, &rejeitados}) {
        const bool ehLog = arquivo == &FLog;
        const std::vector<TRunFile::TFalha> falhas = arquivo->TakeFailures();
        if (falhas.empty()) continue;
        QString texto = Falhas(falhas, ehLog ? QString::fromUtf8("de log") : QString::fromUtf8("de linhas rejeitadas"));
        if (arquivo->IsOpen())
            texto += ehLog ? QString::fromUtf8(" O log desta conversão está em \"%1\".").arg(arquivo->FileName())
                           : QString::fromUtf8(" As linhas rejeitadas desta conversão estão em \"%1\".")
                                 .arg(arquivo->FileName());
        else
            texto += ehLog ? QString::fromUtf8(" Nenhuma pasta pôde receber o log desta conversão.")
                           : QString::fromUtf8(" Nenhuma pasta pôde receber as linhas rejeitadas desta conversão.");
        if (arquivo->Lost() && sair) ExitCode = 3;
        MsgAviso(EArquivoNaoGravado(texto.toStdString()), QString());
        avisos << texto;
    }
    FContandoFalhas = false;
    return avisos;
}

void TConversao::Avisar(const QString& texto) {
    if (sair || !Convertendo)
        FView.Warn(texto);
    else
        FAvisos << texto;
}
