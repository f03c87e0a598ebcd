// The end-of-program signals as the run takes them: the stop request during a
// run, told in the log (see base/StopSignals.h).
#include <chrono>
#include <csignal>
#include <thread>

#include "base/StopSignals.h"
#include "run/Conversao.h"
#include "run/EParar.h"

namespace {
QString Porque(int sinal) {
    switch (sinal) {
    case SIGINT: return QString::fromUtf8("Ctrl-C");
    case SIGTERM: return QString::fromUtf8("pedido de encerramento do sistema ou de outro programa");
    case SIGHUP: return QString::fromUtf8("o terminal foi fechado");
    default: return QString();
    }
}

QString SinalTexto(int sinal) {
    return QString::fromUtf8("sinal %1 (%2)").arg(QString::fromLatin1(base::StopSignalName(sinal)), Porque(sinal));
}
}  // namespace

void TConversao::AguardarLinhaDoSinal() const {
    // Set by the thread that read the signal just before it writes its line:
    // the stop is told after that line, as the run's own lines come in order.
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((FSinal != 0 || base::ReceivedStopSignal() != 0) && !FSinalContado &&
           std::chrono::steady_clock::now() < ate)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool TConversao::PararPedido() const {
    return Parar || FMesasParar || (Convertendo && base::ReceivedStopSignal() != 0);
}

std::string TConversao::MotivoParada() const {
    AguardarLinhaDoSinal();
    const int sinal = FSinal;
    // A table copied beside another that ended the run: the run tells that one's cause.
    if (sinal == 0 && !Parar && FMesasParar) return kMsgOutraMesa;
    if (sinal == 0) return kMsgParar;
    return QString::fromUtf8("Conversão interrompida pelo %1.").arg(SinalTexto(sinal)).toStdString();
}

bool TConversao::SinalRecebido(int sinal) {
    int nenhum = 0;
    if (!FSinal.compare_exchange_strong(nenhum, sinal)) return false;
    if (Convertendo) {
        // The request first: the run may be at a batch's end right now.
        Parar = true;
        AddLine(QString::fromUtf8("Recebido o %1: a conversão para após a linha atual").arg(SinalTexto(sinal)));
    } else {
        AddLine(QString::fromUtf8("Recebido o %1: o programa fecha").arg(SinalTexto(sinal)));
    }
    FSinalContado = true;
    return true;
}
