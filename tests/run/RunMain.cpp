// The main of the run's tests: a throwaway home, the program's folders, and no
// application object at all, so that nothing here can lean on a window or an
// event loop.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "TempDir.h"
#include "lib/Dados.h"

int main(int argc, char** argv) {
    testdb::TempDir home;
    home.BecomeHome();
    InitializeDados();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
