// The end-of-program signals as the window answers them: the run's stop request
// during a run, "Sair" otherwise (see base/StopSignals.h).
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include "base/StopSignals.h"
#include "conv/UfrmMain.h"

void WatchStopSignals(TfrmMain* janela) {
    const int fd = base::InstallStopSignals();
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, janela);
    QObject::connect(notifier, &QSocketNotifier::activated, janela, [janela] {
        while (const int sinal = base::TakeStopSignal()) janela->SinalRecebido(sinal);
    });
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
    if (FRun->Sinal() != 0) return;
    FecharCaixas();
    if (!FRun->SinalRecebido(sinal) || FRun->Convertendo) return;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}
