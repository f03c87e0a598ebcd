// The button: its picture copied for the window, and its look under the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTest>

#include "lib/NBitBtn.h"

namespace {

const QColor kBackground(255, 0, 255);  // what the target held before the copy
const QColor kFill(0, 0, 255);

QImage PaintedCopy(TNBitBtn& button) {
    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(kBackground);
    button.RenderCopy(&image);
    return image;
}

bool IsRing(const QImage& image, int x, int y) {
    return x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
}

// The box around the pixels of the caption: inside the inner rectangle, away
// from the black edge, every pixel that is not the fill.
QRect CaptionBox(const QImage& image) {
    QRect box;
    for (int y = 1; y < image.height() - 4; ++y)
        for (int x = 1; x < image.width() - 4; ++x)
            if (image.pixelColor(x, y) != kFill) box |= QRect(x, y, 1, 1);
    return box;
}

struct CopyCase {
    const char* caption;
    QSize size;
};

TEST(NBitBtn, CopyLeavesTheRingFillsAndDrawsTheEdge) {
    const CopyCase cases[] = {{"&Sair", {81, 25}}, {"Converter", {81, 25}}, {"Um texto mais largo que o botão", {60, 30}}};
    for (const CopyCase& c : cases) {
        TNBitBtn button;
        button.setText(QString::fromUtf8(c.caption));
        button.resize(c.size);
        button.SetColor(kFill);
        const QImage image = PaintedCopy(button);
        const int w = image.width(), h = image.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QColor px = image.pixelColor(x, y);
                if (IsRing(image, x, y)) {
                    ASSERT_EQ(px, kBackground) << c.caption << " ring touched at " << x << "," << y;
                } else if (x >= w - 4 || y >= h - 4) {
                    ASSERT_EQ(px, QColor(Qt::black)) << c.caption << " edge missing at " << x << "," << y;
                }
            }
        EXPECT_EQ(image.pixelColor(w - 5, 1), kFill) << c.caption << ": the edge is three pixels wide";
        EXPECT_EQ(image.pixelColor(1, h - 5), kFill) << c.caption;
    }
}

TEST(NBitBtn, CopyCentresTheCaptionAsWrittenWithoutGlyph) {
    TNBitBtn button;
    button.setText("&Sair");
    button.setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton));
    button.resize(81, 25);
    button.SetColor(kFill);
    const QRect box = CaptionBox(PaintedCopy(button));
    ASSERT_TRUE(box.isValid()) << "no caption drawn";

    const QFontMetrics fm(button.font());
    // "&" is drawn, not taken as a mnemonic: the caption is as wide as its five characters.
    EXPECT_NEAR(box.width(), fm.horizontalAdvance("&Sair"), 3);
    EXPECT_GT(box.width(), fm.horizontalAdvance("Sair") + 2);
    // Centred on the outer size; nothing else (no glyph) on either side.
    EXPECT_NEAR(box.center().x(), 81 / 2, 2);
    EXPECT_NEAR(box.center().y(), 25 / 2, 3);
}

TEST(NBitBtn, CopyOfAWideCaptionIsClippedAtTheRing) {
    TNBitBtn button;
    button.setText(QString::fromUtf8("Um texto mais largo que o botão"));
    button.resize(60, 30);
    button.SetColor(kFill);
    const QRect box = CaptionBox(PaintedCopy(button));
    // It starts left of the button and ends right of it: it covers the whole
    // inner rectangle, while the ring stays untouched (checked above).
    EXPECT_LE(box.left(), 3);
    EXPECT_GE(box.right(), 60 - 10);
}

TEST(NBitBtn, OrdinaryPaintingIsTheBaseButtonsWhenTheMouseIsAway) {
    QPushButton plain("Converter");
    TNBitBtn own;
    own.setText("Converter");
    for (QPushButton* b : {&plain, static_cast<QPushButton*>(&own)}) {
        b->setIcon(QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
        b->resize(81, 25);
    }
    EXPECT_EQ(plain.grab().toImage(), own.grab().toImage());
}

// The base button lights up under the mouse; ours keeps its look, and calls its
// own handlers once per entry and exit.
TEST(NBitBtn, MouseOverCallsTheHandlersAndKeepsTheLook) {
    QWidget window;
    window.resize(300, 100);
    QPushButton plain("Parar", &window);
    plain.setGeometry(10, 10, 81, 25);
    TNBitBtn own(&window);
    own.setText("Converter");
    own.setGeometry(110, 10, 81, 25);
    std::vector<std::pair<const char*, TNBitBtn*>> calls;
    own.SetOnMouseEnter([&](TNBitBtn* s) { calls.emplace_back("enter", s); });
    own.SetOnMouseLeave([&](TNBitBtn* s) { calls.emplace_back("leave", s); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseMove(&window, QPoint(250, 80));
    const QImage plainAway = plain.grab().toImage(), ownAway = own.grab().toImage();

    QTest::mouseMove(&plain, QPoint(40, 12));
    QTRY_VERIFY(plain.underMouse());
    EXPECT_NE(plain.grab().toImage(), plainAway) << "the base button shows its hover look";

    QTest::mouseMove(&own, QPoint(40, 12));
    QTRY_VERIFY(own.underMouse());
    EXPECT_EQ(own.grab().toImage(), ownAway);
    QTest::mouseMove(&window, QPoint(250, 80));
    QTRY_VERIFY(!own.underMouse());

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_STREQ(calls[0].first, "enter");
    EXPECT_STREQ(calls[1].first, "leave");
    EXPECT_EQ(calls[0].second, &own);
    EXPECT_EQ(calls[1].second, &own);
}

}  // namespace
