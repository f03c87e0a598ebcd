// The conversion tests run a real window offscreen in one application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "lib/Dados.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitializeDados();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
