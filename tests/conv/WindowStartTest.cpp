// The window's creation from the command line, and its first showing.
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QTest>

#include "TempDir.h"
#include "WindowFixture.h"
#include "lib/Dados.h"
#include "lib/NBitBtn.h"

namespace {

// The usage text the first box must show word for word, with CR between its lines and tabs before
// each option's description.
const char* const kUsage =
    "ConvCalvorinde [<arquivo de origem>] [<arquivo destino>] [opções]\r  opções: \r    -?\t\tAjuda\r"
    "    -auto\t\tExecutar automaticamente\r    -log\t\tSalvar log de execução";

struct StartCase {
    const char* name;
    QStringList params;
    QString origem, destino;
    bool auto_, ajuda;
    QString error;  // the box of a refused parameter, if any
};

class WindowStart : public WindowFixture {};

// The first parameter is the source and the second the destination even when they begin with '-',
// except that "-?" there is refused; options count only from the third on, in any case, "-?" only
// as it stands, unknown ones ignored. A refused name stops the reading: with "a.fdb", "x|y",
// "-auto", "-?" neither option is taken.
TEST_F(WindowStart, CommandLine) {
    const StartCase cases[] = {
        {"no parameters", {}, "", "", false, false, ""},
        {"an option first is a file name", {"-auto"}, "-auto", "", false, false, ""},
        {"-? first is refused", {"-?", "b", "-auto"}, "", "", false, false, "Invalid file name - -?."},
        {"a refused destination stops the reading", {"a.fdb", "x|y", "-auto", "-?"}, "a.fdb", "", false, false,
         "Invalid file name - x|y."},
        {"options in any case from the third on", {"orig.fdb", "novo", "-AUTO", "-Log", "-?", "-Desconhecida"},
         "orig.fdb", "novo.rv10db", true, true, ""},
        {"-? only exactly, the rest ignored", {"o.fdb", "d.fdb", "-?x", "-auto", "-AuTo", "-sair"}, "o.fdb", "d.fdb",
         true, false, ""},
        {"names with blanks", {"meus dados.fdb", "meu destino"}, "meus dados.fdb", "meu destino.rv10db", false,
         false, ""},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded boxes are shared by every window the test opens, so each case starts from
        // an empty list.
        boxes.clear();
        TfrmMain& w = Window(c.params);
        EXPECT_EQ(w.edtEstr->FileName(), dirDB_Estr + "Calvorinde_Limpo.fdb");
        EXPECT_EQ(w.edtEstr->InitialDir, dirDB_Estr);
        EXPECT_EQ(w.edtOrigem->InitialDir, dirDB);
        EXPECT_EQ(w.edtDestino->InitialDir, dirDB);
        EXPECT_EQ(w.edtOrigem->FileName(), c.origem);
        // A destination without an extension gets ".rv10db", as "novo" becomes "novo.rv10db".
        EXPECT_EQ(w.edtDestino->FileName(), c.destino);
        EXPECT_EQ(w.auto_, c.auto_);
        EXPECT_EQ(w.ajuda, c.ajuda);
        // Logging is on by default whatever the parameters, and the box shows it checked.
        EXPECT_TRUE(w.Run().log);
        EXPECT_TRUE(w.chkLog->isChecked());
        EXPECT_FALSE(w.Run().Iniciado || w.Run().Convertendo || w.Run().Parar);
        // Designed states, whether or not the creation failed.
        EXPECT_TRUE(w.btnConv->isEnabled());
        EXPECT_FALSE(w.btnParar->isEnabled());
        EXPECT_TRUE(w.btnFechar->isEnabled());
        if (c.error.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Error);
            EXPECT_EQ(boxes[0].text, c.error);
        }
    }
}

// Refusing "-?" as the source shows only the error box; the window still opens and, since "-?" was
// not taken as an option, no usage text follows.
TEST_F(WindowStart, RefusedFirstParameterStillOpensTheWindowWithoutUsageText) {
    TfrmMain& w = Window({"-?"});
    ASSERT_EQ(boxes.size(), 1u);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u) << "no usage text";
    EXPECT_TRUE(w.isVisible());
}

// "-?" with "-auto": the usage text before the window is on screen, then the
// queued click, which reaches the check of the destination (here refused).
TEST_F(WindowStart, UsageTextComesFirstThenTheQueuedClick) {
    // The destination file already exists, so the run started by "-auto" must refuse it with a
    // warning.
    testdb::TempDir dir;
    const QString destino = dir.QPath() + "/existe.rv10db";
    QFile(destino).open(QIODevice::WriteOnly);
    TfrmMain& w = Window({"o.fdb", destino, "-?", "-auto"});
    w.show();
    // The click from "-auto" is queued, so right after show only the usage box exists, raised
    // before the window was on screen; QTRY_COMPARE then turns the event loop until the warning
    // arrives.
    ASSERT_EQ(boxes.size(), 1u) << "the click waits for the event loop";
    EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Message);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(kUsage));
    EXPECT_FALSE(boxes[0].windowOnScreen);

    QTRY_COMPARE(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].type, Dialogs::TMsgDlgType::Warning);
    EXPECT_EQ(boxes[1].text, QString::fromUtf8("O arquivo de destino deve ser um arquivo novo."));
    EXPECT_TRUE(boxes[1].windowOnScreen);
    EXPECT_FALSE(w.Run().Iniciado);
    EXPECT_TRUE(w.btnConv->isEnabled()) << "refused: the window stays Ready";
}

// Without "-auto" nothing starts the run, so the existing destination is never checked and no box
// appears.
TEST_F(WindowStart, NoAutoNoClick) {
    testdb::TempDir dir;
    const QString destino = dir.QPath() + "/existe.rv10db";
    QFile(destino).open(QIODevice::WriteOnly);
    TfrmMain& w = Window({"o.fdb", destino, "-log"});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
