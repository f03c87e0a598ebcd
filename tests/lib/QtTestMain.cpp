// Main of the widget tests: one application object offscreen, and a home
// folder of its own for each test process, so that the per-user folders
// (Documents/Calvorinde, ~/.local/share/Calvorinde) land in a throwaway place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "lib/Dados.h"

int main(int argc, char** argv) {
    QTemporaryDir home(QDir::tempPath() + "/convcalvorinde_test_XXXXXX");
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    InitializeDados();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
