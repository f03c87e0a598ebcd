// The verification at the end of a run: the new database read back from its
// pages, once the engine has closed it, and compared with the origin table by
// table (see proof/). A difference is an error of the run; the file still
// takes the destination's name, since the conversion itself finished.
#include <QDateTime>

#include <algorithm>
#include <memory>

#include "run/RunProgress.h"
#include "run/SummaryText.h"
#include "run/UdtmConv.h"
#include "run/Conversao.h"
#include "ods/Database.h"
#include "proof/Proof.h"
#include "proof/ProofText.h"

// A difference between the origin and the new database, or a table the verification could not read.
CONV_DECLARE_EXCEPTION(EConferencia, Exception);

int64_t TConversao::Diferencas() const {
    int64_t n = 0;
    for (const TTableTally& t : Conta.Tallies())
        if (t.verified >= 0) n += t.differing + t.missing;
    return n;
}

void TConversao::Conferir(const std::string& arquivo) {
    Tarefa(QString::fromUtf8("Conferência"), true);
    if (AntesDaConferencia) AntesDaConferencia(arquivo);
    const auto erro = [this](const std::string& texto) { MsgErro(EConferencia(texto), QString()); };
    std::unique_ptr<ods::TDatabase> destino;
    try {
        destino = ods::TDatabase::Open(arquivo);
    } catch (const Exception& E) {
        erro("O banco convertido não pôde ser lido para a conferência: " + E.Message());
        return;
    }
    // Only tables the copy read to their end: a failed table has nothing to
    // compare, and a stopped run never comes here.
    const std::vector<TTableTally>& contas = Conta.Tallies();
    int64_t total = 0;
    for (const TTableTally& t : contas)
        if (t.state == TTableState::Copied) total += t.destination;
    FView.RowsDone(0, total, false);
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    qint64 ultimaLinha = inicio;
    int64_t antes = 0;  // rows of the tables already compared
    const auto progresso = [&](int64_t linhas) {
        const int64_t feitas = std::min(antes + linhas, total);
        FView.RowsDone(feitas, total, true);
        const int pct = total > 0 ? int(feitas * 100 / total) : 100;
        FView.Progress(QString::fromUtf8("ConvCalvorinde: conferência %1%").arg(pct));
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        if (sair && agora - ultimaLinha >= kProgressLineMs) {
            ultimaLinha = agora;
            WriteProgressLine(QString::fromUtf8("Progresso: conferência %1% (%2 de %3 linhas)")
                                  .arg(pct)
                                  .arg(GroupThousands(feitas), GroupThousands(total)));
        }
        return !PararPedido();
    };
    // The conversion is whole; only its proof stops at a request.
    const auto interrompida = [this](const std::string& tabela) {
        AguardarLinhaDoSinal();
        MsgAviso(EConferencia("Conferência interrompida a pedido, na tabela " + tabela +
                              ": ela e as tabelas seguintes não foram conferidas"),
                 QString());
    };
    for (size_t i = 0; i < contas.size(); ++i) {
        const TTableTally& t = contas[i];
        if (t.state != TTableState::Copied) continue;
        if (PararPedido()) {
            interrompida(t.table);
            break;
        }
        // A table the copy gave up in the middle is compared on the rows it read.
        proof::TProofTable tabela{t.table, t.key, t.refusedRows, t.Unread() != 0 ? t.read : -1};
        proof::TProofResult r;
        try {
            r = proof::CompareWithOrigin(dtmConv->Origem(), *destino, tabela, progresso);
        } catch (const Exception& E) {
            erro(t.table + ": não conferida: " + E.Message());
            antes += t.destination;
            continue;
        }
        antes += t.destination;
        progresso(0);
        for (const std::string& linha : proof::DifferenceLines(r)) erro(linha);
        for (const std::string& pagina : r.destinationDamage) erro(t.table + ": destino danificado: " + pagina);
        for (const std::string& linha : proof::ConversionLines(r)) AddLine(QString::fromStdString(linha));
        if (r.interrupted) {
            interrompida(t.table);
            break;
        }
        Conta.TableVerified(i, r.verified, r.differing, r.missing);
    }
    FView.RowsDone(total, total, false);
    if (sair)
        WriteProgressLine(QString::fromUtf8("Progresso: conferência de %1 linhas do destino em %2 s")
                              .arg(GroupThousands(total), SecondsText(QDateTime::currentMSecsSinceEpoch() - inicio)));
}
