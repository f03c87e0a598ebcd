// Start-up of the window: defaults, the command line, the usage text and the
// automatic start.
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>

#include "conv/UfrmMain.h"
#include "lib/Dados.h"
#include "lib/Dialogs.h"
#include "lib/FilenameEdit.h"
#include "lib/NBitBtn.h"

void TfrmMain::FormCreate() {
    auto_ = false;
    FRun->log = true;
    ajuda = false;

    edtEstr->InitialDir = dirDB_Estr;
    edtEstr->SetFileName(dirDB_Estr + "Calvorinde_Limpo.fdb");
    edtOrigem->InitialDir = dirDB;
    edtDestino->InitialDir = dirDB;

    // Files first, options from the third parameter on; "-sair" was read by
    // the constructor and is passed over here like any unknown option.
    for (int i = 0; i < FParams.size(); ++i) {
        const QString& param = FParams[i];
        if (i == 0) {
            edtOrigem->SetFileName(param);
        } else if (i == 1) {
            edtDestino->SetFileName(param);
        } else {
            const QString upper = param.toUpper();
            if (upper == QLatin1String("-AUTO")) {
                auto_ = true;
            } else if (upper == QLatin1String("-LOG")) {
                FRun->log = true;
                chkLog->setChecked(true);
            } else if (param == QLatin1String("-?")) {
                ajuda = true;
            }
        }
    }

    FRun->Iniciado = false;
    FRun->Convertendo = false;
    FRun->Parar = false;
    AtualizarBotoes();
}

void TfrmMain::FormShow() {
    QCoreApplication::processEvents();
    // Shown before the window comes on screen: this runs inside its show event.
    if (ajuda) Dialogs::ShowMessage(QString::fromUtf8(kUsage));
    if (auto_) {
        // A click the event loop delivers later, after the window is on screen,
        // through the button itself: disabled, it does nothing.
        const QPointF local(0, 0);
        const QPointF global = btnConv->mapToGlobal(local);
        QCoreApplication::postEvent(btnConv, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(btnConv, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier));
    }
}
