// The log file as bytes, written when the window closes.
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include "TempDir.h"
#include "WindowFixture.h"
#include "run/LogFile.h"
#include "dbx/TDBXError.h"
#include "lib/Dados.h"

namespace {

// Works with the real log file at dirTemp, which these tests create, block and remove.
class WindowLogFile : public WindowFixture {
protected:
    // The file is removed first so that ReadAll sees only what this test wrote.
    void SetUp() override {
        WindowFixture::SetUp();
        QFile::remove(LogName());
    }
    // The base TearDown drops the window first; then a file left where the temporary folder
    // belongs is removed and the folder is made again for the next test.
    void TearDown() override {
        WindowFixture::TearDown();
        // Undo a temporary folder replaced by a file.
        if (QFileInfo(TempFolder()).isFile()) QFile::remove(TempFolder());
        QDir().mkpath(dirTemp);
        QFile::remove(LogName());
    }
    // dirTemp ends in a separator, since the name is appended without one, so chopping one
    // character gives the folder's own path.
    static QString LogName() { return dirTemp + "ConvCalvorinde.log"; }
    static QString TempFolder() { return dirTemp.chopped(1); }
    static void WriteOld(const QByteArray& bytes) {
        QFile f(LogName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TfrmMain& Shown() {
        TfrmMain& w = Window();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
};

// Characters without a Windows-1252 byte come out as one '?' each, even the emoji, which is two
// UTF-16 units; empty text gives no bytes.
TEST(Windows1252, Encoding) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString::fromUtf8("Conversão interrompida pelo usuário."), "Convers\xE3o interrompida pelo usu\xE1rio."},
        {QString::fromUtf8("Concluído çÇ ñ ü ß ÿ"), "Conclu\xED" "do \xE7\xC7 \xF1 \xFC \xDF \xFF"},
        {QString::fromUtf8("€ … “aspas” – —"), "\x80 \x85 \x93" "aspas\x94 \x96 \x97"},
        {QString::fromUtf8("Š š Ž ž Œ œ Ÿ ƒ ˆ ˜ ™ ‰ ‹ › • † ‡ ‚ „ ‘ ’"),
         "\x8A \x9A \x8E \x9E \x8C \x9C \x9F \x83 \x88 \x98 \x99 \x89 \x8B \x9B \x95 \x86 \x87 \x82 \x84 \x91 \x92"},
        {QString::fromUtf8("ā 中 😀 Ω"), "? ? ? ?"},
        {QString(QChar(0x81)) + QChar(0x80) + QChar(0xA0), QByteArray("\x81?\xA0", 3)},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeWindows1252(c.text), c.bytes) << c.text.toStdString();
}

// The file is written only on close. Every line ends in CRLF, and a line break inside an error's
// text is kept as it is, inside the quotes.
TEST_F(WindowLogFile, LinesInWindows1252EachEndingInCrLf) {
    TfrmMain& w = Shown();
    // Without this flag, closing keeps the older file, as a later test shows.
    w.Run().Iniciado = true;  // the log of a run
    w.Run().AddLine("Iniciado em 01/02/2026 10:00:00");
    w.Run().Tarefa("1: Copiar arquivo de estrutura", true);
    w.Run().MsgErro(Exception("Conversão interrompida pelo usuário."), "");
    w.Run().MsgCheck(dbx::TDBXError("linha 1\r\nlinha 2", -104), "[Campo]");
    ASSERT_TRUE(w.close());
    // An exception line is its class, the quoted message, a space, then the second argument, so an
    // empty second argument leaves a trailing space.
    EXPECT_EQ(ReadAll(LogName()), QByteArray("Iniciado em 01/02/2026 10:00:00\r\n"
                                             "\r\n"
                                             "1: Copiar arquivo de estrutura\r\n"
                                             "Exception: \"Convers\xE3o interrompida pelo usu\xE1rio.\" \r\n"
                                             "TDBXError: \"linha 1\r\n"
                                             "linha 2\" [Campo]\r\n"));
}

TEST_F(WindowLogFile, WhatTheUserTypedIsSavedToo) {
    TfrmMain& w = Shown();
    w.Run().Iniciado = true;
    w.Run().AddLine("linha");
    w.memoLog->setFocus();
    // The text is typed at the end of the view, so it is expected as the second line of the saved
    // file.
    w.memoLog->moveCursor(QTextCursor::End);
    // Typed key by key; the letters outside ASCII come as the text of their key.
    for (QChar c : QString::fromUtf8("nota à mão"))
        QTest::sendKeyEvent(QTest::Click, w.memoLog, Qt::Key_unknown, QString(c), Qt::NoModifier);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(ReadAll(LogName()), QByteArray("linha\r\nnota \xE0 m\xE3o\r\n"));
}

// Opening and closing the window without converting keeps the last run's log.
TEST_F(WindowLogFile, AStartThatConvertsNothingLeavesTheOlderFileAlone) {
    WriteOld("log antigo\r\n");
    TfrmMain& w = Shown();
    // Iniciado stays false, so nothing counts as a run and the old log must survive.
    w.Run().AddLine("digitado, sem conversão");
    ASSERT_TRUE(w.close());
    EXPECT_EQ(ReadAll(LogName()), QByteArray("log antigo\r\n"));
}

// First half: clearing the box with a click keeps the old file. Second half: with no old file,
// unchecking leaves none created.
TEST_F(WindowLogFile, GerarLogClearedWritesNothing) {
    WriteOld("log antigo\r\n");
    TfrmMain& w = Shown();
    w.Run().Iniciado = true;
    w.Run().AddLine("desta vez");
    // The box starts checked, so this click clears it.
    QTest::mouseClick(w.chkLog, Qt::LeftButton);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(ReadAll(LogName()), QByteArray("log antigo\r\n"));

    QFile::remove(LogName());
    TfrmMain& w2 = Shown();
    w2.Run().Iniciado = true;
    w2.chkLog->setChecked(false);
    ASSERT_TRUE(w2.close());
    EXPECT_FALSE(QFileInfo::exists(LogName()));
}

// The temporary folder replaced by a file: the log goes to the next place that
// takes it (here the system's temporary folder, TMPDIR), the box says where and
// why, and the window closes. When no place takes it, the error box, and the
// window stays open with its log; clearing "Gerar Log" then lets it close.
TEST_F(WindowLogFile, AFailedPlaceSendsTheLogOnAndNoPlaceKeepsTheWindowOpen) {
    const struct {
        const char* name;
        bool tmpExists;
    } cases[] = {{"the system's temporary folder takes it", true}, {"no place takes it", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::TempDir tmp;
        const QString sistema = c.tmpExists ? tmp.QPath() : tmp.QPath() + "/nao-existe";
        // The caller's TMPDIR is saved so that it can be restored, or unset again, at the end of
        // each case.
        const bool tinha = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray antes = qgetenv("TMPDIR");
        qputenv("TMPDIR", sistema.toLocal8Bit());
        // The folder is removed and a file is created at its path, so the log cannot be created
        // there.
        ASSERT_TRUE(QDir(dirTemp).removeRecursively());
        {
            // The scope closes the blocking file before the window opens.
            QFile blocker(TempFolder());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        boxes.clear();
        TfrmMain& w = Shown();
        w.Run().Iniciado = true;
        w.Run().MsgErro(Exception("algo"), "");
        // close returns false when the window refuses to close.
        const bool closed = w.close();
        const QString primeiro = QString::fromUtf8("O arquivo de log \"%1\" não pode ser criado: um arquivo ocupa o "
                                                   "lugar da pasta.")
                                     .arg(LogName());
        if (c.tmpExists) {
            EXPECT_TRUE(closed);
            const QString onde = sistema + "/ConvCalvorinde.log";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning);
            EXPECT_EQ(boxes[0].text, primeiro + QString::fromUtf8(" O log desta conversão está em \"%1\".").arg(onde));
            // The fallback file also holds the warning itself, logged as EArquivoNaoGravado and
            // encoded the same way as the rest of the file.
            EXPECT_EQ(ReadAll(onde), QByteArray("Exception: \"algo\" \r\n"
                                                "EArquivoNaoGravado: \"" +
                                                EncodeWindows1252(boxes[0].text) + "\" \r\n"))
                << "the log, and the warning that says where it went";
        } else {
            EXPECT_FALSE(closed);
            EXPECT_TRUE(w.isVisible());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Error);
            EXPECT_TRUE(boxes[0].text.startsWith(primeiro)) << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.endsWith(QString::fromUtf8("Nenhuma pasta pôde receber o log desta conversão.")))
                << boxes[0].text.toStdString();
            EXPECT_TRUE(w.LogLines().startsWith("Exception: \"algo\" ")) << "the log is intact";
            EXPECT_TRUE(w.Run().GetLogFileName().isEmpty()) << "no file is named as the log's";
            // Each close tries again and raises a second error box.
            EXPECT_FALSE(w.close()) << "closing again tries again";
            EXPECT_EQ(boxes.size(), 2u);
            w.chkLog->setChecked(false);
            EXPECT_TRUE(w.close());
        }
        // Per-case cleanup: the window goes first, then TMPDIR is restored and the folder replaces
        // the blocking file, so the next case starts from the same state.
        window.reset();
        if (tinha)
            qputenv("TMPDIR", antes);
        else
            qunsetenv("TMPDIR");
        QFile::remove(TempFolder());
        QDir().mkpath(dirTemp);
    }
}

}  // namespace
