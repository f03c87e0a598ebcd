#pragma once
// A real main window offscreen, with every message box recorded and answered
// instead of shown. The data module is not created: these tests never connect.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QWindow>
#include <memory>
#include <vector>

#include "conv/UfrmMain.h"
#include "lib/Dialogs.h"

class WindowFixture : public ::testing::Test {
protected:
    struct Box {
        Dialogs::TMsgDlgType type;
        QString text;
        bool windowOnScreen;  // the main window was on screen when the box came
    };

    void SetUp() override {
        Dialogs::SetHook([this](Dialogs::TMsgDlgType type, const QString& text) {
            const bool onScreen = frmMain && frmMain->windowHandle() && frmMain->windowHandle()->isVisible();
            boxes.push_back({type, text, onScreen});
            if (onBox) onBox();
            return type == Dialogs::TMsgDlgType::Confirmation ? answerYes : true;
        });
        ExitCode = 0;
    }

    void TearDown() override {
        window.reset();
        Dialogs::SetHook(nullptr);
        ExitCode = 0;
    }

    TfrmMain& Window(const QStringList& params = {}) {
        window.reset();
        window = std::make_unique<TfrmMain>(params);
        return *window;
    }

    static QByteArray ReadAll(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<TfrmMain> window;
    std::vector<Box> boxes;
    bool answerYes = true;
    // Runs inside a box, before it is answered.
    std::function<void()> onBox;
};
