// The window on a desktop: Tab leaves the log view like any other control,
// and the toolkit's own texts (standard buttons, the log view's menu, the
// file dialog) are Portuguese once Qt's pt_BR catalogue is loaded.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "WindowFixture.h"
#include "lib/NBitBtn.h"
#include "lib/PortugueseTexts.h"

namespace {

class WindowDesktop : public WindowFixture {};

TEST_F(WindowDesktop, TabAndShiftTabLeaveTheLogViewWithoutTypingInIt) {
    TfrmMain& w = Window();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Run().AddLine("uma linha");
    const QString before = w.memoLog->toPlainText();

    w.memoLog->setFocus();
    ASSERT_TRUE(w.memoLog->hasFocus());
    QTest::keyClick(w.memoLog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.btnConv) << "Tab: on to the next control";

    w.memoLog->setFocus();
    QTest::keyClick(w.memoLog, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.chkLog) << "Shift+Tab: back to the previous control";

    EXPECT_EQ(w.memoLog->toPlainText(), before) << "no tab character typed into the log";
}

// Runs `f` with the first modal box that comes up, once it is on screen.
void WithModal(std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            f(box);
        }
    });
    timer->start(10);
}

QStringList ButtonTexts(QWidget* box) {
    QStringList texts;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) texts << b->text().remove('&');
    texts.sort();
    return texts;
}

TEST_F(WindowDesktop, PlatformTextsArePortugueseOnceLoaded) {
    ASSERT_FALSE(QtTranslationsFolder().isEmpty());
    ASSERT_TRUE(LoadPortugueseTexts()) << "Qt's pt_BR catalogue in " << QtTranslationsFolder().toStdString();

    // The real confirmation box, as the stop button asks it.
    Dialogs::SetHook(nullptr);
    QStringList buttons;
    QString title;
    WithModal([&](QWidget* box) {
        buttons = ButtonTexts(box);
        title = box->windowTitle();
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        message->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(Dialogs::MessageDlgConfirm(QString::fromUtf8("Deseja interromper a conversão?")))
        << "answered with the No button";
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Não"), "Sim"}));
    EXPECT_EQ(title, QString::fromUtf8("Confirmação"));

    // The log view's own context menu.
    TfrmMain& w = Window();
    std::unique_ptr<QMenu> menu(w.memoLog->createStandardContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().remove('&').section('\t', 0, 0);
    EXPECT_TRUE(items.contains("Copiar")) << items.join(", ").toStdString();
    EXPECT_FALSE(items.contains("Copy")) << items.join(", ").toStdString();
    EXPECT_FALSE(items.contains("Select All")) << items.join(", ").toStdString();

    // The toolkit's own file dialog.
    QFileDialog dialog(nullptr, "Banco de Dados Origem");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    WithModal([&](QWidget* box) {
        const QStringList texts = ButtonTexts(box);
        EXPECT_TRUE(texts.contains("Cancelar")) << texts.join(", ").toStdString();
        EXPECT_FALSE(texts.contains("Cancel")) << texts.join(", ").toStdString();
        static_cast<QDialog*>(box)->reject();
    });
    dialog.exec();
}

}  // namespace
