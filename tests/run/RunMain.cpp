// The main of the run's tests: a throwaway home, the program's folders, and no
// application object at all, so that nothing here can lean on a window or an
// event loop.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "TempDir.h"
#include "lib/Dados.h"

int main(int argc, char** argv) {
    testdb::TempDir home;
    qputenv("HOME", home.QPath().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.QPath() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.QPath() + "/.local/share").toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    InitializeDados();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
