// The end-of-program signals as the window answers them: the stop request
// during a run, "Sair" otherwise (see base/StopSignals.h).
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <csignal>

#include "base/StopSignals.h"
#include "conv/EParar.h"
#include "conv/UfrmMain.h"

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

void WatchStopSignals(TfrmMain* janela) {
    const int fd = base::InstallStopSignals();
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, janela);
    QObject::connect(notifier, &QSocketNotifier::activated, janela, [janela] {
        while (const int sinal = base::TakeStopSignal()) janela->SinalRecebido(sinal);
    });
}

std::string TfrmMain::MotivoParada() const {
    if (FSinal == 0) return kMsgParar;
    return QString::fromUtf8("Conversão interrompida pelo %1.").arg(SinalTexto(FSinal)).toStdString();
}

void TfrmMain::FecharCaixas() {
    // A box left open (the one after a run, a confirmation) would hold the
    // window's close until someone clicks it.
    for (int i = 0; i < 16; ++i) {
        QWidget* caixa = QApplication::activeModalWidget();
        if (!caixa || caixa == this) break;
        if (auto* dialogo = qobject_cast<QDialog*>(caixa))
            dialogo->reject();
        else
            caixa->close();
    }
}

void TfrmMain::SinalRecebido(int sinal) {
    if (FSinal != 0) return;
    FSinal = sinal;
    FecharCaixas();
    if (Convertendo) {
        AddLine(QString::fromUtf8("Recebido o %1: a conversão para após a linha atual").arg(SinalTexto(sinal)));
        Parar = true;
        return;
    }
    AddLine(QString::fromUtf8("Recebido o %1: o programa fecha").arg(SinalTexto(sinal)));
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}
