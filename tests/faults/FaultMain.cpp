// The fault suite's main: one application object offscreen, a home of its own
// for each test process (inside the one ctest gives), and the suite's
// distinctive administrator password for every engine session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "FaultKit.h"
#include "lib/Dados.h"

int main(int argc, char** argv) {
    const QString base = qEnvironmentVariableIsEmpty("HOME") ? QDir::tempPath() : qEnvironmentVariable("HOME");
    QDir().mkpath(base);
    QTemporaryDir home(base + "/fault_XXXXXX");
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ISC_PASSWORD", faults::kPassword);

    InitializeDados();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
