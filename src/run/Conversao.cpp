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
}

TConversao::~TConversao() {
    if (Conversao == this) Conversao = nullptr;
}

QString TConversao::MensagemDeErros() const {
    if (fErro <= 0) return QString();
    return QString::fromUtf8("Ocorreram erros durante a conversão. \rEnvie o relatório de erros para o suporte: ") +
           kSupportAddress + " .\rArquivo: " +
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
                : QString::fromUtf8("\rBanco incompleto apagado, para devolver o espaço ao disco: ") + FApagado) +
           DestinationFailureNote(FFalhaDestino, PastaDestino());
}
