// The program's entry: folders, the application object, the data module, the
// main window, and the message loop until the window closes.
#include <QApplication>

#include <csignal>

#include "conv/EventLoopProbe.h"
#include "conv/UdtmConv.h"
#include "conv/UfrmMain.h"
#include "lib/Dados.h"
#include "lib/Dialogs.h"

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // A write past the file-size limit must fail (EFBIG) and be logged like a
    // full disk, not end the process in the middle of a conversion.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    InitializeDados();

    QApplication app(argc, argv);
    // The title of the plain boxes and the error box, as the application's title.
    Dialogs::SetTitle(QString::fromUtf8("Conversor de Bancos de Dados Ravelmont"));

    dtmConv = new TdtmConv();
    frmMain = new TfrmMain(QCoreApplication::arguments().mid(1));
    InstallEventLoopProbe(frmMain);
    frmMain->show();
    app.exec();
    WriteEventLoopProbe();

    delete frmMain;
    delete dtmConv;
    dtmConv = nullptr;
    return ExitCode;
}
