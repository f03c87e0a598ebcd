// The run's own state: the exit code, the usage text, the run's registration
// for the data module, and the text of the box after a run with errors.
#include "run/Conversao.h"

#include "run/DestinationFailure.h"
#include "run/SummaryText.h"

int ExitCode = 0;
TConversao* Conversao = nullptr;

const char* const kUsage =
    "ConvCalvorinde [<arquivo de origem>] [<arquivo destino>] [opções]\r"
    "  opções: \r"
    "    -?\t\tAjuda\r"
    "    -auto\t\tExecutar automaticamente\r"
    "    -log\t\tSalvar log de execução";

namespace {
const char* const kSupportAddress = "suporte@calvorinde.com.br";
}

TConversao::TConversao(TRunView& view) : FView(view) {
    if (!Conversao) Conversao = this;
    // The refused-rows file keeps the plan's order as the log does.
    Conta.Tell = [this](const std::function<void()>& f) { FSaida.Tell(f); };
}

TConversao::~TConversao() {
    if (Conversao == this) Conversao = nullptr;
}

namespace {
// What the user can do after a run that stopped early, by its cause.
QString Conselho(TCausaParada causa, base::TStorageFailure disco, const QString& pasta, const QString& servidor) {
    switch (causa) {
        case TCausaParada::Destino: return DestinationFailureAdvice(disco, pasta);
        case TCausaParada::Servidor:
            return QString::fromUtf8("Confira se o servidor %1 está em execução e se a rede chega até ele, e converta "
                                     "de novo.")
                .arg(servidor);
        case TCausaParada::Parar:
        case TCausaParada::Sinal: return QString::fromUtf8("Converta de novo para ter o banco completo.");
        case TCausaParada::Estrutura:
            if (disco != base::TStorageFailure::None) return DestinationFailureAdvice(disco, pasta);
            return QString::fromUtf8("Confira o arquivo de estrutura e a pasta do destino, e converta de novo.");
        case TCausaParada::Falha: return QString::fromUtf8("Converta de novo.");
        case TCausaParada::Nenhuma: break;
    }
    return QString();
}
}  // namespace

bool TConversao::AnotarCausa(TCausaParada causa, const QString& texto) {
    if (FCausa != TCausaParada::Nenhuma && (causa != TCausaParada::Destino || FCausa == TCausaParada::Destino))
        return false;
    FCausa = causa;
    FCausaTexto = texto;
    return true;
}

bool TConversao::ParaOSuporte() const {
    for (const TTableTally& t : Conta.Tallies())
        if (t.refused != 0 || t.valuesLost != 0 || t.damaged != 0 || t.damageUnknown) return true;
    return Diferencas() != 0;
}

QString TConversao::MensagemDeErros() const {
    if (fErro <= 0) return QString();
    // A run that stopped early says why first, and what to do about it; the
    // support desk is named only when there is something for it to read.
    // Errors of no known cause, and a failure of no known kind, are the support desk's.
    const bool causa = FCausa != TCausaParada::Nenhuma;
    const bool suporte = !causa || FCausa == TCausaParada::Falha || ParaOSuporte();
    QString texto = causa ? FCausaTexto + "\r" +
                                Conselho(FCausa, FCausa == TCausaParada::Estrutura ? FFalhaEstrutura : FFalhaDestino,
                                         PastaDestino(), FServidorPerdido) +
                                "\r"
                          : QString::fromUtf8("Ocorreram erros durante a conversão. \r");
    if (suporte) texto += QString::fromUtf8("Envie o relatório de erros para o suporte: ") + kSupportAddress + " .\r";
    return texto + (suporte ? QString::fromUtf8("Arquivo: ") : QString::fromUtf8("Log da conversão: ")) +
           (!GetLogFileName().isEmpty() ? GetLogFileName()
            : log                       ? QString::fromUtf8("nenhum (o log não pôde ser gravado)")
                                        : QString::fromUtf8("nenhum (\"Gerar Log\" desmarcado)")) +
           (Conta.RefusedFile().Written() ? QString::fromUtf8("\rLinhas rejeitadas: ") + Conta.RefusedFile().FileName()
                                          : QString()) +
           (Diferencas() == 0 ? QString()
                              : QString::fromUtf8("\rConferência: %1 linhas diferem entre a origem e o destino (ver o "
                                                  "log)")
                                    .arg(GroupThousands(Diferencas()))) +
           (FIncompleto.isEmpty() ? QString() : QString::fromUtf8("\rBanco incompleto: ") + FIncompleto) +
           (FApagado.isEmpty()
                ? QString()
                : QString::fromUtf8("\rBanco incompleto apagado, para devolver o espaço ao disco: ") + FApagado);
}
