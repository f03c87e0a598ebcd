// The run's accounting seen by the user: the origin counted for the progress,
// the title and the unattended progress line, the check of every table, the
// summary at the end of the log, the file of refused rows and the log saved
// at the end of the run.
#include <QDateTime>
#include <QFileInfo>

#include "run/RunProgress.h"
#include "run/SummaryText.h"
#include "run/UdtmConv.h"
#include "run/Conversao.h"

QString TConversao::GetRejeitadosFileName() const { return Conta.RefusedFile().FileName(); }

void TConversao::IniciarContas(const QDateTime& dhIni) {
    FUltimoProgressoMs = QDateTime::currentMSecsSinceEpoch();
    // Beside the log, named after it, so that two runs at once keep theirs apart;
    // then in the log's other places.
    QStringList lugares = LugaresDoLog();
    const QString pasta = FLog.IsOpen() ? QFileInfo(FLog.FileName()).absolutePath() : lugares.first();
    lugares.removeAll(pasta);
    lugares.prepend(pasta);
    const QString nome = (FLog.Taken().isEmpty() ? QString("ConvCalvorinde") : FLog.Taken()) + "_rejeitados";
    Conta.BeginRun(lugares, nome, dhIni, ArqOrigem, ArqDestino);
    Conta.OnProgress = [this](const TRunProgress& p) {
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        const qint64 resta = p.MsLeft(agora);
        FView.Progress(ProgressTitle(p.Percent(), resta));
        if (sair && agora - FUltimoProgressoMs >= kProgressLineMs) {
            FUltimoProgressoMs = agora;
            QString linha = QString::fromUtf8("Progresso: %1% (%2 de %3 linhas)")
                                .arg(p.Percent())
                                .arg(GroupThousands(p.Done()), GroupThousands(p.Total()));
            if (resta >= 0) linha += ", " + TimeLeftText(resta) + " restante";
            WriteProgressLine(linha);
        }
    };
}

void TConversao::ContarOrigem() {
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    int64_t linhas = 0;
    try {
        dbx::TOrigin& origem = dtmConv->Origem();
        origem.Connect();
        // Said only of an older engine's file: for a file of this engine's own
        // structure, how it is read changes nothing the user sees.
        if (origem.ReadsPages() && origem.Structure().rfind("12.", 0) != 0)
            AddLine(QString::fromUtf8("Origem gravada por uma versão antiga do Firebird (estrutura em disco %1): lida "
                                      "diretamente das páginas do arquivo, que não é alterado")
                        .arg(QString::fromStdString(origem.Structure())));
        linhas = Conta.CountOrigin(origem);
    } catch (const Exception&) {
        // An origin that cannot be opened is told by the first table's task.
        return;
    }
    FView.Progress(ProgressTitle(0, -1));
    if (sair)
        WriteProgressLine(QString::fromUtf8("Progresso: origem com %1 linhas, contadas em %2 s")
                              .arg(GroupThousands(linhas), SecondsText(QDateTime::currentMSecsSinceEpoch() - inicio)));
}

void TConversao::ContarTabela(int64_t RecNo, std::exception_ptr falha, dbx::TSQLConnection& destino) {
    const TTableTally* t = nullptr;
    try {
        t = Conta.TableEnd(RecNo, destino, falha);
    } catch (const Exception& E) {
        MsgCheck(E, QString());
        return;
    }
    if (!t || !t->HasNumbers()) return;
    const QString nome = QString::fromStdString(t->table);
    if (t->Unaccounted() != 0)
        MsgErro(ELinhasPerdidas(QString::fromUtf8("%1: %2 linhas lidas da origem, %3 no destino e %4 rejeitadas; "
                                                  "%5 linhas sem registro")
                                    .arg(nome, GroupThousands(t->read), GroupThousands(t->destination),
                                         GroupThousands(t->refused), GroupThousands(t->Unaccounted()))
                                    .toStdString()),
                QString());
    if (t->Unread() != 0)
        MsgErro(ELinhasPerdidas(QString::fromUtf8("%1: a origem tem %2 linhas, só %3 foram lidas")
                                    .arg(nome, GroupThousands(t->origin), GroupThousands(t->read))
                                    .toStdString()),
                QString());
}

void TConversao::TerminarContas() {
    Conta.OnProgress = nullptr;
    FView.Progress(QString());
    Conta.EndRun();
    // A refused-rows file that failed at its end is told before the summary.
    for (const QString& aviso : ContarFalhasDosArquivos()) Avisar(aviso);
    AddLine(QString());
    // The run's file is settled by now (EntregarDestino): a removed one is said under the Total.
    const QStringList resumo = SummaryLines(Conta.Tallies(), !FApagado.isEmpty());
    for (const QString& linha : resumo) AddLine(linha);
    FView.Summary(resumo);
    try {
        SalvarLog(false);
    } catch (const std::exception& E) {
        FView.Fail(E);
        if (sair) ExitCode = 3;
    }
    // Files that went elsewhere, held back during the run so that it did not wait on a box.
    const QStringList avisos = FAvisos;
    FAvisos.clear();
    for (const QString& aviso : avisos) FView.Warn(aviso);
}
