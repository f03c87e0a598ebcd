// A picture of the window in its Ready state, kept for the documentation.
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>

#include "WindowFixture.h"

namespace {

class WindowScreenshot : public WindowFixture {};

TEST_F(WindowScreenshot, ReadyState) {
    TfrmMain& w = Window({"/home/ana/Documentos/Calvorinde/DB/Ravelmont.rv10db", "/home/ana/Documentos/Calvorinde/DB/novo"});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage image = w.grab().toImage();
    ASSERT_EQ(image.size(), QSize(565, 426));
    ASSERT_TRUE(image.save(CONV_SCREENSHOT));

    // The log view is drawn with its base colour; the window around it with its own.
    const QPoint inLog = w.memoLog->geometry().center();
    EXPECT_EQ(image.pixelColor(inLog), w.memoLog->palette().color(QPalette::Base));
    EXPECT_EQ(image.pixelColor(560, 420), w.palette().color(QPalette::Window));
    // Text was drawn in the group box's caption row.
    int dark = 0;
    for (int x = 8; x < 300; ++x)
        for (int y = 8; y < 24; ++y) dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 50);
}

}  // namespace
