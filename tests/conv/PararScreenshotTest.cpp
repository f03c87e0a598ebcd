// The "Parar" confirmation as a user sees it in the middle of a conversion of
// the sample: the real box with Qt's Portuguese buttons over the real window,
// answered "Não", after which the run goes on to its end. The picture is kept
// for the documentation.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ConvFixture.h"
#include "lib/PortugueseTexts.h"

namespace {

// The main window with the box drawn where it stands on the screen. Offscreen
// there is no window manager: a plain frame and a title strip with the box's
// own title stand in for its decorations.
QImage Composite(QWidget& window, QWidget& box) {
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage boxImage = box.grab().toImage();
    const int strip = 20;
    QPoint at = box.geometry().topLeft() - window.geometry().topLeft();
    at.setY(std::max(at.y(), strip + 1));
    QPainter p(&image);
    const QRect frame(at.x() - 1, at.y() - strip - 1, boxImage.width() + 1, boxImage.height() + strip + 1);
    p.fillRect(frame, box.palette().color(QPalette::Highlight));
    p.setPen(box.palette().color(QPalette::HighlightedText));
    p.drawText(frame.adjusted(6, 0, 0, -boxImage.height() - 1), Qt::AlignVCenter | Qt::AlignLeft, box.windowTitle());
    p.drawImage(at, boxImage);
    p.setPen(box.palette().color(QPalette::Dark));
    p.drawRect(frame);
    return image;
}

TEST_F(ConvFixture, TheStopConfirmationSpeaksPortugueseOverTheRunningWindow) {
    ASSERT_TRUE(LoadPortugueseTexts());
    const std::string origin = CopyOfSample();
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(dir.File("novo.rv10db"))});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    QStringList buttons;
    QString title, text;
    QImage picture;
    bool asked = false;
    // Once the products are being copied, the user clicks "Parar".
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (asked || !w.btnParar->isEnabled() || !w.LogLines().contains("3.3: Produtos")) return;
        asked = true;
        // The real box for this one question; the fixture's hook answers the rest.
        Dialogs::SetHook(nullptr);
        auto* inBox = new QTimer(&w);
        QObject::connect(inBox, &QTimer::timeout, [&, inBox] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            inBox->stop();
            for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
            buttons.sort();
            title = box->windowTitle();
            text = box->text();
            // The log view's redraw is off during a run, between the timer's
            // refreshes; drawn here as the last refresh showed it.
            const bool redraw = w.memoLog->updatesEnabled();
            w.memoLog->setUpdatesEnabled(true);
            picture = Composite(w, *box);
            w.memoLog->setUpdatesEnabled(redraw);
            box->button(QMessageBox::No)->click();
        });
        inBox->start(10);
        w.btnParar->click();
        Dialogs::SetHook([this](Dialogs::TMsgDlgType type, const QString& t) {
            boxes.push_back({type, t});
            return true;
        });
    });
    watch.start(0);
    w.btnConvClick();
    watch.stop();

    ASSERT_TRUE(asked) << "the stop was clicked during the run";
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Não"), "Sim"}));
    EXPECT_EQ(title, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(text, QString::fromUtf8("Deseja interromper a conversão?"));
    // "Não": the run was not stopped and reached its end.
    EXPECT_FALSE(w.Run().Parar);
    EXPECT_TRUE(w.LogLines().contains(QString::fromUtf8("Concluído")));

    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), w.size());
    ASSERT_TRUE(picture.save(CONV_PARAR_SCREENSHOT));
}

}  // namespace
