#pragma once
// A real window and data module over throwaway databases, with every message
// box recorded and answered instead of shown.
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "Isql.h"
#include "TempDir.h"
#include "run/UdtmConv.h"
#include "conv/UfrmMain.h"
#include "lib/Dialogs.h"

class ConvFixture : public ::testing::Test {
protected:
    struct Box {
        Dialogs::TMsgDlgType type;
        QString text;
    };

    void SetUp() override;
    void TearDown() override;

    // Creates the window (and a fresh data module) with these command-line parameters.
    TfrmMain& Window(const QStringList& params = {});
    // The log view's lines, with the date and time of the start and end lines masked.
    QStringList MaskedLog() const;
    // The run waits at each batch (and at each table's first row) until the
    // window's event loop has turned a few times: its reports drawn, its
    // timers run. A test that clicks when the window shows a batch stops the
    // run at that batch.
    static void Lockstep(TfrmMain& w);
    // Closes both connections, so that the engine's tools can open the files.
    void Disconnect();

    // Copies of the databases the build made, in this test's folder.
    std::string CopyOfStructure();
    std::string CopyOfSample();

    testdb::TempDir dir;
    std::vector<Box> boxes;
    bool answerYes = true;
    // Runs when a confirmation is asked, before it is answered.
    std::function<void()> onConfirm;
};

using testdb::IsqlList;
