// The program's entry: with "-sair" Qt's notices kept off standard error, the
// engine's lock folder and the display settled before anything loads, folders,
// the data module; then, with a display, the application object with its
// Portuguese texts and icon, the main window with the end-of-program signals,
// and the message loop until the window closes; without one ("-sair"), the
// same run with no window at all.
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Headless.h"
#include "base/LockFolder.h"
#include "base/StopSignals.h"
#include "conv/EventLoopProbe.h"
#include "conv/UfrmMain.h"
#include "run/UdtmConv.h"
#include "unattended/Unattended.h"
#include "lib/AppIcon.h"
#include "lib/Dados.h"
#include "lib/Dialogs.h"
#include "lib/PortugueseTexts.h"
#include "lib/QtNotices.h"

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // A write past the file-size limit must fail (EFBIG) and be logged like a
    // full disk, not end the process in the middle of a conversion.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A reader of standard output that goes away (a pipe closed early) must
    // not end the run: the write fails (EPIPE) and the log goes on in its file.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
    const bool unattended = base::AsksUnattended(params);
    // Before anything of Qt runs: the folders' set-up already meets its notices.
    if (unattended) QtNotices::KeepOffStdErr();

    // Before the engine loads: it reads FIREBIRD_LOCK once, on first use.
    const base::LockFolderChoice lock = base::UseOwnLockFolder();
    if (lock.folder.empty())
        std::fprintf(stderr, "ConvCalvorinde: sem pasta própria para as travas do Firebird (%s)\n",
                     lock.problem.c_str());

    const base::EnvReader env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    bool semJanela = false;
    switch (base::ChooseDisplay(env, unattended)) {
    case base::DisplayChoice::AsItIs:
        break;
    case base::DisplayChoice::Offscreen:
        // "-sair" shows nothing: a scheduled job converts without a screen,
        // a window or a platform to draw on.
        semJanela = true;
        break;
    case base::DisplayChoice::Missing:
        std::fprintf(stderr, "%s\n", base::NoDisplayMessage());
        return base::kExitNoDisplay;
    }

    InitializeDados();

    if (semJanela) {
        QCoreApplication app(argc, argv);
        dtmConv = new TdtmConv();
        const int code = RunUnattended(QCoreApplication::arguments().mid(1));
        delete dtmConv;
        dtmConv = nullptr;
        if (const int sinal = base::ReceivedStopSignal()) base::EndBySignal(sinal);
        return code;
    }

    QApplication app(argc, argv);
    LoadPortugueseTexts();
    QApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("convcalvorinde"));
    // The title of the plain boxes and the error box, as the application's title.
    Dialogs::SetTitle(QString::fromUtf8("Conversor de Bancos de Dados Ravelmont"));

    dtmConv = new TdtmConv();
    frmMain = new TfrmMain(QCoreApplication::arguments().mid(1));
    WatchStopSignals(frmMain);
    InstallEventLoopProbe(frmMain);
    frmMain->show();
    app.exec();
    WriteEventLoopProbe();

    delete frmMain;
    delete dtmConv;
    dtmConv = nullptr;
    // Ended at a signal's request, once the log and the files are written: the
    // parent (a shell, timeout, a service manager) sees that signal.
    if (const int sinal = base::ReceivedStopSignal()) base::EndBySignal(sinal);
    return ExitCode;
}
