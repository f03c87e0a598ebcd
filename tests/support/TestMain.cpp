// The main of every test program that needs Qt: one application object,
// offscreen, and a throwaway home for the test process, so that the per-user
// folders (Documents/Calvorinde, ~/.config, ~/.local/share, the engine's lock
// folder under ~/.cache) never touch the account's own.
#include <gtest/gtest.h>

#include <QApplication>

#include "TempDir.h"
#include "lib/Dados.h"

int main(int argc, char** argv) {
    testdb::TempDir home;
    home.BecomeHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    InitializeDados();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
