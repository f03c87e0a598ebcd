// Log lines, the error/warning rule and the counters with their label styles.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryFile>

#include "WindowFixture.h"
#include "dbx/TDBXError.h"

namespace {

// A failure class derived from the engine's, as a driver might raise.
class ETestDBXError : public dbx::TDBXError {
public:
    using TDBXError::TDBXError;
    // Gives the derived class its own name while it stays a TDBXError, so its case below shows
    // that the warning rule goes by the type, not by the class name.
    const char* ClassName() const override { return "ETestDBXError"; }
};

class WindowLog : public WindowFixture {};

// Each case writes one message and expects it as the class name, a colon, the message in double
// quotes, a blank and then the note, so an empty note leaves the line ending in a blank.
TEST_F(WindowLog, FailureLines) {
    const struct {
        const char* name;
        std::function<void(TfrmMain&)> write;
        QStringList lines;
    } cases[] = {
        {"empty note ends in a blank", [](TfrmMain& w) { w.Run().MsgErro(Exception("falhou"), ""); },
         {"Exception: \"falhou\" "}},
        {"a note", [](TfrmMain& w) { w.Run().MsgErro(EInvalidCast("Invalid class typecast"), "[Cli_Prods_Moeda]"); },
         {"EInvalidCast: \"Invalid class typecast\" [Cli_Prods_Moeda]"}},
        {"quotes kept", [](TfrmMain& w) { w.Run().MsgAviso(EConvertError("'x' is not \"valid\""), ""); },
         {"EConvertError: \"'x' is not \"valid\"\" "}},
        {"a message of three lines",
         [](TfrmMain& w) {
             // The two CR LF pairs break the message into three log lines: the opening quote stays
             // on the first, and the closing quote and the note follow the last.
             w.Run().MsgErro(dbx::TDBXError("Dynamic SQL Error\r\nSQL error code = -104\r\nToken unknown", -104), "[x]");
         },
         {"TDBXError: \"Dynamic SQL Error", "SQL error code = -104", "Token unknown\" [x]"}},
        {"letters outside ASCII", [](TfrmMain& w) { w.Run().MsgErro(Exception("Conversão interrompida pelo usuário."), ""); },
         {QString::fromUtf8("Exception: \"Conversão interrompida pelo usuário.\" ")}},
    };
    for (const auto& c : cases) {
        TfrmMain& w = Window();
        c.write(w);
        EXPECT_EQ(w.LogLines(), c.lines) << c.name;
    }
}

// MsgCheck counts a warning only when the failure is a TDBXError, or derives from one, and carries
// the code -204; every other row counts an error, even an EReconcileError whose text says -204.
TEST_F(WindowLog, WarningOnlyForAnEngineFailureWithMinus204) {
    const struct {
        const char* name;
        std::function<void(TfrmMain&)> check;
        int erros, avisos;
    } cases[] = {
        {"TDBXError with -204",
         [](TfrmMain& w) { w.Run().MsgCheck(dbx::TDBXError("Table unknown. SQL error code = -204. CLI", -204), ""); }, 0, 1},
        {"a class derived from TDBXError", [](TfrmMain& w) { w.Run().MsgCheck(ETestDBXError("code = -204", -204), ""); }, 0, 1},
        // The engine's code decides, never a "-204" somewhere in the text.
        {"inside a longer number", [](TfrmMain& w) { w.Run().MsgCheck(dbx::TDBXError("SQL error code = -2040", -2040), ""); },
         1, 0},
        {"in the path of a file that does not exist",
         [](TfrmMain& w) {
             // The path holds "backup-2041", so the text contains "-204" while the code is -902;
             // the row counts an error, which shows the text is not searched.
             w.Run().MsgCheck(dbx::TDBXError("I/O error during \"open\" operation for file \"/dados/backup-2041/a.fdb\" "
                                       "-Error while trying to open file. SQL error code = -902",
                                       -902),
                        "");
         },
         1, 0},
        {"the code without the text", [](TfrmMain& w) { w.Run().MsgCheck(dbx::TDBXError("Table unknown", -204), ""); }, 0, 1},
        {"another code", [](TfrmMain& w) { w.Run().MsgCheck(dbx::TDBXError("SQL error code = -104", -104), ""); }, 1, 0},
        {"another class", [](TfrmMain& w) { w.Run().MsgCheck(Exception("SQL error code = -204"), ""); }, 1, 0},
        {"a rejected row", [](TfrmMain& w) { w.Run().MsgCheck(dbx::EReconcileError("SQL error code = -204"), ""); }, 1, 0},
    };
    for (const auto& c : cases) {
        TfrmMain& w = Window();
        c.check(w);
        EXPECT_EQ(w.Run().Erro(), c.erros) << c.name;
        EXPECT_EQ(w.Run().Aviso(), c.avisos) << c.name;
        EXPECT_EQ(w.LogLines().size(), 1) << c.name;
    }
}

// A snapshot of what a counter label shows: its text, whether its font is bold, and its text
// colour.
struct LabelLook {
    QString text;
    bool bold;
    QColor colour;
};

LabelLook Look(const QLabel* l) { return {l->text(), l->font().bold(), l->palette().color(QPalette::WindowText)}; }

// Both counters keep one rule: zero shows plain, any other value, negative included, shows bold in
// the counter's own alert colour, and going back to zero drops both again.
TEST_F(WindowLog, CountersAndTheirLabels) {
    TfrmMain& w = Window();
    // The plain colour is the style's default for a label, taken from the application palette, so
    // at zero the label must carry that default colour.
    const QColor plain = QApplication::palette(w.txtErro).color(QPalette::WindowText);
    const struct {
        QLabel* label;
        std::function<void()> add;
        std::function<void(int32_t)> set;
        QColor alert;
        std::function<int32_t()> value;
    } counters[] = {
        {w.txtErro, [&] { w.Run().MsgErro(Exception("e"), ""); }, [&](int32_t v) { w.Run().SetErro(v); }, QColor(255, 0, 0),
         [&] { return w.Run().Erro(); }},
        {w.lblAviso, [&] { w.Run().MsgAviso(Exception("a"), ""); }, [&](int32_t v) { w.Run().SetAviso(v); }, QColor(255, 128, 0),
         [&] { return w.Run().Aviso(); }},
    };
    for (const auto& c : counters) {
        LabelLook l = Look(c.label);
        EXPECT_EQ(l.text, "0");
        EXPECT_FALSE(l.bold);
        EXPECT_EQ(l.colour, plain);

        c.add();
        l = Look(c.label);
        EXPECT_EQ(c.value(), 1);
        EXPECT_EQ(l.text, "1");
        EXPECT_TRUE(l.bold);
        EXPECT_EQ(l.colour, c.alert);

        c.set(0);
        l = Look(c.label);
        EXPECT_EQ(l.text, "0");
        // Back at zero no italic, underline or strike-out may be left over either, not only the
        // bold.
        EXPECT_FALSE(l.bold || c.label->font().italic() || c.label->font().underline() || c.label->font().strikeOut());
        EXPECT_EQ(l.colour, plain);

        c.set(-3);
        EXPECT_EQ(Look(c.label).text, "-3");
        EXPECT_TRUE(Look(c.label).bold);
        c.set(12345);
        // At five digits the label must still be as wide as its size hint, so no digit is cut.
        EXPECT_GE(c.label->width(), c.label->sizeHint().width()) << "the whole number shows";
        c.set(1234567);
        EXPECT_EQ(Look(c.label).text, "1234567") << "no group separators";
    }
    // The error label was last set to 1234567 and is still red after the warning label's round, so
    // changing one counter leaves the other's look alone.
    EXPECT_EQ(Look(w.txtErro).colour, QColor(255, 0, 0)) << "the counters are apart";
}

// Each Tarefa call steps the table bar by one and logs an empty line and then its caption; true
// also resets the record bar. With a maximum of 20 the table bar reads 1 and then 2, the record
// bar goes from 7 to 0 on the first call and keeps 5 on the second, and the log ends with four
// lines.
TEST_F(WindowLog, TaskStepsTheBarAndLogsAnEmptyLineAndItsCaption) {
    TfrmMain& w = Window();
    w.pbTabela->setMaximum(20);
    w.pbReg->setValue(7);
    w.Run().Tarefa("1: Copiar arquivo de estrutura", true);
    EXPECT_EQ(w.pbTabela->value(), 1);
    EXPECT_EQ(w.pbReg->value(), 0);
    EXPECT_EQ(w.lblTarefa->text(), "1: Copiar arquivo de estrutura");

    w.pbReg->setValue(5);
    w.Run().Tarefa(QString::fromUtf8("Concluído"), false);
    EXPECT_EQ(w.pbTabela->value(), 2);
    EXPECT_EQ(w.pbReg->value(), 5) << "the record bar keeps the last table's progress";
    EXPECT_EQ(w.lblTarefa->text(), QString::fromUtf8("Concluído"));
    EXPECT_EQ(w.LogLines(), QStringList({"", "1: Copiar arquivo de estrutura", "", QString::fromUtf8("Concluído")}));
}

TEST_F(WindowLog, LinesAfterTextTheUserTyped) {
    TfrmMain& w = Window();
    // The log view is editable, so typed text may sit between added lines; the next AddLine must
    // still start on a line of its own.
    w.Run().AddLine("primeira");
    w.memoLog->moveCursor(QTextCursor::End);
    w.memoLog->insertPlainText("digitado");
    w.Run().AddLine("depois");
    EXPECT_EQ(w.LogLines(), QStringList({"primeira", "digitado", "depois"}));
}

// With "-sair" every line goes to standard output too, as it is added.
TEST_F(WindowLog, LinesAreMirroredWhenAsked) {
    TfrmMain& w = Window();
    QTemporaryFile out;
    ASSERT_TRUE(out.open());
    std::FILE* mirror = std::fopen(out.fileName().toLocal8Bit().constData(), "w");
    // Espelho takes any open C stream; each log line is written to it ending in LF, and a CR LF
    // inside a message becomes a single LF, as the expected bytes show.
    w.Run().Espelho = mirror;
    w.Run().Tarefa("2.1: Empresas", true);
    w.Run().MsgErro(dbx::TDBXError("a\r\nb", -1), "");
    // Cleared before the file is closed, so no later line can go to a closed stream.
    w.Run().Espelho = nullptr;
    std::fclose(mirror);
    EXPECT_EQ(ReadAll(out.fileName()), QByteArray("\n2.1: Empresas\nTDBXError: \"a\nb\" \n"));
}

// "-Sair" as an option points the mirror at stdout and switches dialogs to unattended, and only
// while that window lives: destroying it puts Unattended back to false.
TEST_F(WindowLog, SairMirrorsToStandardOutput) {
    EXPECT_EQ(Window({"a", "b"}).Run().Espelho, nullptr);
    EXPECT_EQ(Window({"a", "b", "-Sair"}).Run().Espelho, stdout);
    EXPECT_TRUE(Dialogs::Unattended());
    window.reset();
    EXPECT_FALSE(Dialogs::Unattended());
}

}  // namespace
