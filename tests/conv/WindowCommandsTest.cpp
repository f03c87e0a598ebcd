// "Converter" and "Parar".
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "TempDir.h"
#include "WindowFixture.h"
#include "run/UdtmConv.h"
#include "lib/NBitBtn.h"

namespace {

// Adds to the shared fixture only a helper that shows the window before it is used, for the tests
// that click on its buttons.
class WindowCommands : public WindowFixture {
protected:
    // Builds a fresh window through Window, which drops any earlier one, and waits until it is
    // exposed so that QTest clicks reach real widgets. The check is EXPECT rather than ASSERT
    // because gtest's ASSERT macros need a function that returns void, and this one returns a
    // reference.
    TfrmMain& Shown(const QStringList& params = {}) {
        TfrmMain& w = Window(params);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
};

// The exact warning for a destination that is not new, shared by both tests below; any change to
// the program's wording must be copied here.
const QString kNovo = QString::fromUtf8("O arquivo de destino deve ser um arquivo novo.");

// Verificar is called directly, with no click, so each case checks both its return value and the
// boxes it raised.
TEST_F(WindowCommands, VerificarAcceptsOnlyANewFile) {
    testdb::TempDir dir;
    const QString file = dir.QPath() + "/existe.rv10db";
    // The file is created empty; the temporary QFile closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    // A link to an existing file is refused like the file itself, while a dangling link and a
    // folder with the destination's name are accepted, as the table below says.
    QFile::link(file, dir.QPath() + "/link.rv10db");
    QFile::link(dir.QPath() + "/nada.rv10db", dir.QPath() + "/quebrado.rv10db");
    QDir(dir.QPath()).mkdir("pasta.rv10db");
    const struct {
        const char* destino;
        bool accepted;
    } cases[] = {
        {"novo.rv10db", true},    {"existe.rv10db", false},   {"link.rv10db", false},
        {"quebrado.rv10db", true}, {"pasta.rv10db", true},
    };
    TfrmMain& w = Window();
    // Files that open, so that only the destination decides.
    QFile::copy(CONV_STRUCTURE_FDB, dir.QPath() + "/estrutura.fdb");
    QFile::copy(CONV_SAMPLE_FDB, dir.QPath() + "/origem.fdb");
    w.edtEstr->SetFileName(dir.QPath() + "/estrutura.fdb");
    w.edtOrigem->SetFileName(dir.QPath() + "/origem.fdb");
    for (const auto& c : cases) {
        // Cleared for each case so that the count checked belongs to that destination alone.
        boxes.clear();
        w.edtDestino->SetFileName(dir.QPath() + "/" + c.destino);
        EXPECT_EQ(w.Run().Verificar(), c.accepted) << c.destino;
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty()) << c.destino;
        } else {
            // ASSERT ends the loop at the first case without exactly one box, because boxes[0]
            // would otherwise be read out of range.
            ASSERT_EQ(boxes.size(), 1u) << c.destino;
            EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning);
            EXPECT_EQ(boxes[0].text, kNovo);
        }
    }
}

TEST_F(WindowCommands, ARefusedDestinationLeavesTheWindowReady) {
    testdb::TempDir dir;
    const QString file = dir.QPath() + "/existe.rv10db";
    QFile(file).open(QIODevice::WriteOnly);
    // The origin is a bare relative name, and the only box expected is the destination warning, so
    // this test relies on the destination being refused before the origin is tried.
    TfrmMain& w = Shown({"origem.fdb", file});
    QTest::mouseClick(w.btnConv, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNovo);
    EXPECT_FALSE(w.Run().Iniciado);
    EXPECT_TRUE(w.btnConv->isEnabled());
    EXPECT_FALSE(w.btnParar->isEnabled());
    // An empty log shows that the refusal came before anything of a run was written.
    EXPECT_TRUE(w.LogLines().isEmpty());
}

// Files that cannot be used are refused before anything is made: one warning
// that names the file and the reason, the window Ready, no destination, no log.
TEST_F(WindowCommands, VerificarRefusesFilesThatCannotBeUsed) {
    testdb::TempDir dir;
    const QString estrutura = dir.QPath() + "/estrutura.fdb", origem = dir.QPath() + "/origem.fdb";
    QFile::copy(CONV_STRUCTURE_FDB, estrutura);
    QFile::copy(CONV_SAMPLE_FDB, origem);
    // Twenty thousand 'x' bytes: a file that exists and has a size but is not a database.
    QFile lixo(dir.QPath() + "/lixo.fdb");
    lixo.open(QIODevice::WriteOnly);
    lixo.write(QByteArray(20000, 'x'));
    lixo.close();
    const QString destino = dir.QPath() + "/destino.rv10db";
    const struct {
        const char* name;
        QString estr, orig, dest, warning;
    } cases[] = {
        {"origin missing", estrutura, dir.QPath() + "/nao-existe.fdb", destino,
         QString::fromUtf8("O banco de dados de origem \"%1/nao-existe.fdb\" não pode ser aberto: o arquivo não existe.")
             .arg(dir.QPath())},
        {"origin not a database", estrutura, lixo.fileName(), destino,
         QString::fromUtf8("O banco de dados de origem \"%1\" não pode ser aberto: o arquivo não é um banco de dados "
                           "Firebird, ou está incompleto ou danificado.")
             .arg(lixo.fileName())},
        {"origin not named", estrutura, "", destino, QString::fromUtf8("Indique o banco de dados de origem.")},
        {"structure not a database", lixo.fileName(), origem, destino,
         QString::fromUtf8("O banco de dados de estrutura \"%1\" não pode ser aberto: o arquivo não é um banco de dados "
                           "Firebird, ou está incompleto ou danificado.")
             .arg(lixo.fileName())},
        {"destination folder missing", estrutura, origem, dir.QPath() + "/nao/destino.rv10db",
         QString::fromUtf8("A pasta do arquivo de destino \"%1/nao\" não existe.").arg(dir.QPath())},
    };
    for (const auto& c : cases) {
        // Each case gets a new window; the structure is set afterwards because the parameters
        // carry only the origin and the destination.
        TfrmMain& w = Shown({c.orig, c.dest});
        w.edtEstr->SetFileName(c.estr);
        boxes.clear();
        QTest::mouseClick(w.btnConv, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning) << c.name;
        EXPECT_EQ(boxes[0].text, c.warning) << c.name;
        EXPECT_FALSE(w.Run().Iniciado) << c.name;
        EXPECT_TRUE(w.btnConv->isEnabled()) << c.name;
        EXPECT_TRUE(w.LogLines().isEmpty()) << c.name;
        // Each refusal must also leave no destination file behind.
        EXPECT_FALSE(QFile::exists(c.dest)) << c.name;
    }
    // The origin and the structure are left as they were.
    EXPECT_EQ(QFileInfo(origem).size(), QFileInfo(CONV_SAMPLE_FDB).size());
}

// A run that logs an error (the sample origin holds a contact whose client is
// gone); the warning after it names the log file.
TEST_F(WindowCommands, ErrorsOfARunAreToldAfterIt) {
    testdb::TempDir dir;
    // The run closes the data module's connections at its end.
    struct DataModule {
        DataModule() { dtmConv = new TdtmConv(); }
        ~DataModule() {
            delete dtmConv;
            dtmConv = nullptr;
        }
    } module;
    QFile::copy(CONV_STRUCTURE_FDB, dir.QPath() + "/estrutura.fdb");
    QFile::copy(CONV_SAMPLE_FDB, dir.QPath() + "/origem.fdb");
    TfrmMain& w = Shown({dir.QPath() + "/origem.fdb", dir.QPath() + "/destino.rv10db"});
    w.edtEstr->SetFileName(dir.QPath() + "/estrutura.fdb");
    QTest::mouseClick(w.btnConv, Qt::LeftButton);
    // Erro counts the errors of the run; the sample's orphan contact gives at least one.
    EXPECT_GT(w.Run().Erro(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning);
    // The parts are joined with '\r', and the log name and the rejected-lines file name are taken
    // from the run, so the expectation follows wherever the run put them.
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("Ocorreram erros durante a conversão. \rEnvie o relatório de erros para "
                                               "o suporte: suporte@calvorinde.com.br .\rArquivo: ") +
                                 w.Run().GetLogFileName() + QString::fromUtf8("\rLinhas rejeitadas: ") +
                                 w.Run().Conta.RefusedFile().FileName());
    EXPECT_TRUE(QFile::exists(w.Run().Conta.RefusedFile().FileName())) << "the box names a file that is there";
    EXPECT_TRUE(w.Run().Iniciado);
    // After a finished run the convert button stays disabled; only closing remains.
    EXPECT_FALSE(w.btnConv->isEnabled()) << "Done: one run per start";
    EXPECT_FALSE(w.btnParar->isEnabled());
    EXPECT_TRUE(w.btnFechar->isEnabled());
}

// Tried once with "Não" and once with "Sim", each time on a new window.
TEST_F(WindowCommands, PararAsksAndSetsTheFlagOnYes) {
    for (bool yes : {false, true}) {
        TfrmMain& w = Shown();
        // The flags are set by hand to look like a run in progress; AtualizarBotoes then applies
        // them to the buttons, which enables "Parar" without converting anything.
        w.Run().Iniciado = w.Run().Convertendo = true;
        w.AtualizarBotoes();
        answerYes = yes;
        bool enabledDuringQuestion = true;
        // The hook runs this while the question is open, so it records the button's state at that
        // moment.
        onBox = [&] { enabledDuringQuestion = w.btnParar->isEnabled(); };
        boxes.clear();
        QTest::mouseClick(w.btnParar, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Confirmation);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8("Deseja interromper a conversão?"));
        EXPECT_FALSE(enabledDuringQuestion);
        EXPECT_EQ(w.Run().Parar, yes);
        EXPECT_TRUE(w.btnParar->isEnabled()) << "enabled again whatever the answer";
        w.Run().Convertendo = false;
        // Cleared because the lambda captures w, and the next Shown destroys that window.
        onBox = nullptr;
    }
}

}  // namespace
