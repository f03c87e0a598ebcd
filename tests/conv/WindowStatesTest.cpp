// The window as designed, its button states, the closing rule, the destination
// field's extension and the "Gerar Log" box.
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TempDir.h"
#include "run/SummaryText.h"
#include "WindowFixture.h"
#include "lib/Dados.h"
#include "lib/NBitBtn.h"

namespace {

class WindowStates : public WindowFixture {};

TEST_F(WindowStates, ComponentsAsDesigned) {
    TfrmMain& w = Window();
    EXPECT_EQ(w.windowTitle(), "Conversor de Dados para Calvorinde 1.3.5");
    EXPECT_EQ(w.size(), QSize(565, 426));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    // Neither a minimise nor a maximise button is offered, matching the fixed size above.
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.font().pointSize(), 8);

    // Each geometry is in its parent's coordinates, so controls inside GroupBox1 are measured from
    // the box's corner and the rest from the window's.
    const struct {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
    } controls[] = {
        {w.GroupBox1, &w, {8, 8, 545, 193}},       {w.edtEstr, w.GroupBox1, {8, 40, 529, 21}},
        {w.edtOrigem, w.GroupBox1, {8, 88, 529, 21}}, {w.edtDestino, w.GroupBox1, {8, 136, 529, 21}},
        {w.chkLog, w.GroupBox1, {8, 168, 73, 17}},  {w.pbTabela, &w, {8, 224, 257, 16}},
        {w.pbReg, &w, {296, 224, 257, 16}},         {w.memoLog, &w, {8, 264, 545, 121}},
        {w.btnConv, &w, {8, 392, 81, 25}},          {w.btnParar, &w, {240, 392, 81, 25}},
        {w.btnFechar, &w, {472, 392, 81, 25}},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.widget->parentWidget(), c.parent) << c.widget->metaObject()->className();
        EXPECT_EQ(c.widget->geometry(), c.geometry) << c.widget->metaObject()->className();
    }
    const struct {
        QLabel* label;
        QWidget* parent;
        QPoint position;
        const char* caption;
    } labels[] = {
        {w.Label4, w.GroupBox1, {8, 24}, "Banco de Dados de Estrutura"},
        {w.Label1, w.GroupBox1, {8, 72}, "Banco de Dados Origem (arquivo com os seus dados)"},
        {w.Label2, w.GroupBox1, {8, 120}, "Banco de Dados Destino (arquivo novo, para onde seus dados serão copiados)"},
        {w.lbl1, w.GroupBox1, {240, 170}, "Avisos:"},
        {w.lblAviso, w.GroupBox1, {280, 170}, "0"},
        {w.Label5, w.GroupBox1, {472, 170}, "Erros:"},
        {w.txtErro, w.GroupBox1, {504, 170}, "0"},
        {w.lblTarefa, &w, {8, 208}, "Tarefa:"},
        {w.lblReg, &w, {296, 208}, "Registro:"},
        {w.Label3, &w, {8, 248}, "Log"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->parentWidget(), l.parent) << l.caption;
        EXPECT_EQ(l.label->pos(), l.position) << l.caption;
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.caption));
        // A width at least the size hint means no caption is clipped in the font the window really
        // uses.
        EXPECT_GE(l.label->width(), l.label->sizeHint().width()) << l.caption << " shows whole";
    }
    EXPECT_EQ(w.GroupBox1->title(), "Selecione os Bancos de Dados do Ravelmont");
    EXPECT_EQ(w.btnConv->text(), "Converter");
    EXPECT_EQ(w.btnParar->text(), "Parar");
    EXPECT_EQ(w.btnFechar->text(), "&Sair");
    EXPECT_EQ(w.chkLog->text(), "Gerar Log");
    EXPECT_TRUE(w.chkLog->isChecked());

    EXPECT_TRUE(w.memoLog->toPlainText().isEmpty());
    EXPECT_FALSE(w.memoLog->isReadOnly());
    EXPECT_EQ(w.memoLog->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(w.memoLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    {
        // The summary's columns line up in the font the view really gets: each
        // column ends at the same pixel on every line, names and figures of
        // every width (a font only named fixed fails this).
        TTableTally largo{"WWWWWWW", TTableState::Copied, 8888888, 8888888, 8888888, 0, 0};
        // The widest and the narrowest letters and digits side by side, so the columns line up
        // only when every character has the same advance.
        TTableTally estreito{"iiiiiii", TTableState::Copied, 1111111, 1111111, 1111110, 1, 1};
        const QStringList linhas = SummaryLines({largo, estreito});
        const QFontMetrics metrics(w.memoLog->font());
        const QString& cabecalho = linhas.front();
        // Figures are right-aligned under their headings: each heading's end is a column's edge.
        for (int k = 1; k <= cabecalho.size(); ++k) {
            // Position k is a heading's end when the character before it is not a blank and the
            // next one is a blank or the header's end. In a header "Tabela  Lidos", k = 6 and k =
            // 13 are edges, k = 3 is not.
            if (cabecalho[k - 1] == ' ' || (k < cabecalho.size() && cabecalho[k] != ' ')) continue;
            // Every other line must reach the same pixel in its first k characters as the header
            // does, which holds only when each right-aligned figure ends under its heading.
            for (const QString& linha : linhas.mid(1))
                EXPECT_EQ(metrics.horizontalAdvance(linha.left(k)), metrics.horizontalAdvance(cabecalho.left(k)))
                    << "column at " << k << " of \"" << linha.toStdString() << "\" in "
                    << QFontInfo(w.memoLog->font()).family().toStdString();
        }
    }
    // The refresh timer is set to 2000 ms and is not running in a fresh window.
    EXPECT_EQ(w.tmr1->interval(), 2000);
    EXPECT_FALSE(w.tmr1->isActive());
    for (QProgressBar* bar : {w.pbTabela, w.pbReg}) EXPECT_EQ(bar->value(), 0);
    for (TFilenameEdit* edit : {w.edtEstr, w.edtOrigem, w.edtDestino}) EXPECT_EQ(edit->DefaultExt, "rv10db");
    // The destination may name a new file and asks before overwriting one; the source and the
    // structure file must exist.
    EXPECT_TRUE(w.edtDestino->DialogOptions.testFlag(TFilenameEdit::ofOverwritePrompt));
    EXPECT_FALSE(w.edtDestino->DialogOptions.testFlag(TFilenameEdit::ofFileMustExist));
    EXPECT_TRUE(w.edtOrigem->DialogOptions.testFlag(TFilenameEdit::ofFileMustExist));
    EXPECT_TRUE(w.edtEstr->DialogOptions.testFlag(TFilenameEdit::ofFileMustExist));
}

// Walks the focus chain from edtEstr, keeping only widgets that take Tab focus and passing over
// the log view's own children, so the order checked is the one Tab moves through.
TEST_F(WindowStates, TabOrder) {
    TfrmMain& w = Window();
    const QWidget* expected[] = {w.edtEstr, w.edtOrigem, w.edtDestino, w.chkLog,
                                 w.memoLog, w.btnConv,   w.btnParar,   w.btnFechar};
    QWidget* at = w.edtEstr;
    for (size_t i = 1; i < std::size(expected); ++i) {
        do at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || at->parentWidget() == w.memoLog);
        EXPECT_EQ(at, expected[i]) << "position " << i;
    }
}

// One row per window state: the two run flags, the expected enabled state of Converter, Parar and
// Sair, and whether closing succeeds.
struct StateCase {
    const char* name;
    bool Iniciado, Convertendo;
    bool conv, parar, sair, closes;
};

// Ready allows converting and closing, Running only stopping and refuses to close, Done allows
// only closing; the file fields and the log box stay enabled in all three.
TEST_F(WindowStates, ButtonsAndClosingFollowTheFlags) {
    const StateCase cases[] = {
        {"Ready", false, false, true, false, true, true},
        {"Running", true, true, false, true, false, false},
        {"Done", true, false, false, false, true, true},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMain& w = Window();
        w.chkLog->setChecked(false);  // nothing to save
        w.Run().Iniciado = c.Iniciado;
        w.Run().Convertendo = c.Convertendo;
        // The flags are set directly, so the buttons follow them only once AtualizarBotoes applies
        // them.
        w.AtualizarBotoes();
        EXPECT_EQ(w.btnConv->isEnabled(), c.conv);
        EXPECT_EQ(w.btnParar->isEnabled(), c.parar);
        EXPECT_EQ(w.btnFechar->isEnabled(), c.sair);
        for (QWidget* always : {static_cast<QWidget*>(w.edtEstr), static_cast<QWidget*>(w.edtOrigem),
                                static_cast<QWidget*>(w.edtDestino), static_cast<QWidget*>(w.chkLog)})
            EXPECT_TRUE(always->isEnabled());

        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // close() returns false when the window refuses, and then it must stay visible and show no
        // box.
        EXPECT_EQ(w.close(), c.closes);
        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_TRUE(boxes.empty()) << "a refused close shows nothing";
    }
}

// The log box is unchecked, so the click on Sair closes the window with no log to save first.
TEST_F(WindowStates, SairClosesTheWindow) {
    TfrmMain& w = Window();
    w.chkLog->setChecked(false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.btnFechar, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// Each click on the box flips the run's log flag, both ways.
TEST_F(WindowStates, GerarLogFollowsTheBox) {
    TfrmMain& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.chkLog, Qt::LeftButton);
    EXPECT_FALSE(w.Run().log);
    QTest::mouseClick(w.chkLog, Qt::LeftButton);
    EXPECT_TRUE(w.Run().log);
}

// The extension is added only when the file part has none: "novo." keeps its trailing dot,
// "pasta.x/novo" gets it since the dot is in the folder, an empty name becomes ".rv10db", and an
// existing folder only gains a trailing slash.
TEST_F(WindowStates, DestinationTakesTheDefaultExtension) {
    testdb::TempDir dir;
    const struct {
        QString set, expected;
    } cases[] = {
        {"novo", "novo.rv10db"},
        {"novo.", "novo."},
        {"novo.fdb", "novo.fdb"},
        {"pasta.x/novo", "pasta.x/novo.rv10db"},
        {"", ".rv10db"},
        // An existing folder is left as it is, for the run to refuse.
        {dir.QPath(), dir.QPath() + "/"},
    };
    TfrmMain& w = Window();
    for (const auto& c : cases) {
        w.edtDestino->SetFileName(c.set);
        EXPECT_EQ(w.edtDestino->FileName(), c.expected) << c.set.toStdString();
    }
}

TEST_F(WindowStates, TypingIntoTheDestination) {
    TfrmMain& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.edtDestino->setFocus();
    QTest::keyClick(w.edtDestino, 'n');
    // The extension appears as soon as the first character is typed, and the next letters still go
    // into the name before it.
    EXPECT_EQ(w.edtDestino->text(), "n.rv10db") << "the first character is at once followed by the extension";
    QTest::keyClicks(w.edtDestino, "ovo");
    EXPECT_EQ(w.edtDestino->text(), "novo.rv10db");

    w.edtDestino->selectAll();
    QTest::keyClick(w.edtDestino, Qt::Key_Backspace);
    EXPECT_EQ(w.edtDestino->text(), ".rv10db") << "deleting everything leaves the extension";

    // A blank typed without quotes is part of the name: nothing is cut.
    w.edtDestino->clear();
    QTest::keyClicks(w.edtDestino, "meu");
    w.edtDestino->setCursorPosition(3);
    // The blank after "meu" is kept inside the name, not taken as its end.
    QTest::keyClicks(w.edtDestino, " novo");
    EXPECT_EQ(w.edtDestino->FileName(), "meu novo.rv10db");
}

}  // namespace
