// The conversion tests run a real window offscreen in one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "lib/Dados.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The per-user folders (and the log file) go to a home of the tests' own.
    QTemporaryDir home(QDir::tempPath() + "/conversion_tests_XXXXXX");
    qputenv("HOME", home.path().toLocal8Bit());
    InitializeDados();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
