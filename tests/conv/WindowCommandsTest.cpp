// "Converter" and "Parar".
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "conv/UdtmConv.h"
#include "lib/NBitBtn.h"

namespace {

class WindowCommands : public WindowFixture {
protected:
    TfrmMain& Shown(const QStringList& params = {}) {
        TfrmMain& w = Window(params);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
};

const QString kNovo = QString::fromUtf8("O arquivo de destino deve ser um arquivo novo.");

TEST_F(WindowCommands, VerificarAcceptsOnlyANewFile) {
    QTemporaryDir dir(QDir::tempPath() + "/window_test_XXXXXX");  // no "-204" in paths
    const QString file = dir.path() + "/existe.rv10db";
    QFile(file).open(QIODevice::WriteOnly);
    QFile::link(file, dir.path() + "/link.rv10db");
    QFile::link(dir.path() + "/nada.rv10db", dir.path() + "/quebrado.rv10db");
    QDir(dir.path()).mkdir("pasta.rv10db");
    const struct {
        const char* destino;
        bool accepted;
    } cases[] = {
        {"novo.rv10db", true},    {"existe.rv10db", false},   {"link.rv10db", false},
        {"quebrado.rv10db", true}, {"pasta.rv10db", true},
    };
    TfrmMain& w = Window();
    // Files that open, so that only the destination decides.
    QFile::copy(CONV_STRUCTURE_FDB, dir.path() + "/estrutura.fdb");
    QFile::copy(CONV_SAMPLE_FDB, dir.path() + "/origem.fdb");
    w.edtEstr->SetFileName(dir.path() + "/estrutura.fdb");
    w.edtOrigem->SetFileName(dir.path() + "/origem.fdb");
    for (const auto& c : cases) {
        boxes.clear();
        w.edtDestino->SetFileName(dir.path() + "/" + c.destino);
        EXPECT_EQ(w.Verificar(), c.accepted) << c.destino;
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty()) << c.destino;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.destino;
            EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning);
            EXPECT_EQ(boxes[0].text, kNovo);
        }
    }
}

TEST_F(WindowCommands, ARefusedDestinationLeavesTheWindowReady) {
    QTemporaryDir dir(QDir::tempPath() + "/window_test_XXXXXX");  // no "-204" in paths
    const QString file = dir.path() + "/existe.rv10db";
    QFile(file).open(QIODevice::WriteOnly);
    TfrmMain& w = Shown({"origem.fdb", file});
    QTest::mouseClick(w.btnConv, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNovo);
    EXPECT_FALSE(w.Iniciado);
    EXPECT_TRUE(w.btnConv->isEnabled());
    EXPECT_FALSE(w.btnParar->isEnabled());
    EXPECT_TRUE(w.LogLines().isEmpty());
}

// A run that logs an error (the sample origin holds a contact whose client is
// gone); the warning after it names the log file.
TEST_F(WindowCommands, ErrorsOfARunAreToldAfterIt) {
    QTemporaryDir dir(QDir::tempPath() + "/window_test_XXXXXX");  // no "-204" in paths
    // The run closes the data module's connections at its end.
    struct DataModule {
        DataModule() { dtmConv = new TdtmConv(); }
        ~DataModule() {
            delete dtmConv;
            dtmConv = nullptr;
        }
    } module;
    QFile::copy(CONV_STRUCTURE_FDB, dir.path() + "/estrutura.fdb");
    QFile::copy(CONV_SAMPLE_FDB, dir.path() + "/origem.fdb");
    TfrmMain& w = Shown({dir.path() + "/origem.fdb", dir.path() + "/destino.rv10db"});
    w.edtEstr->SetFileName(dir.path() + "/estrutura.fdb");
    QTest::mouseClick(w.btnConv, Qt::LeftButton);
    EXPECT_GT(w.Erro(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("Ocorreram erros durante a conversão. \rEnvie o relatório de erros para "
                                               "o suporte: suporte@calvorinde.com.br .\rArquivo: ") +
                                 w.GetLogFileName());
    EXPECT_TRUE(w.Iniciado);
    EXPECT_FALSE(w.btnConv->isEnabled()) << "Done: one run per start";
    EXPECT_FALSE(w.btnParar->isEnabled());
    EXPECT_TRUE(w.btnFechar->isEnabled());
}

TEST_F(WindowCommands, PararAsksAndSetsTheFlagOnYes) {
    for (bool yes : {false, true}) {
        TfrmMain& w = Shown();
        w.Iniciado = w.Convertendo = true;
        w.AtualizarBotoes();
        answerYes = yes;
        bool enabledDuringQuestion = true;
        onBox = [&] { enabledDuringQuestion = w.btnParar->isEnabled(); };
        boxes.clear();
        QTest::mouseClick(w.btnParar, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Confirmation);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8("Deseja interromper a conversão?"));
        EXPECT_FALSE(enabledDuringQuestion);
        EXPECT_EQ(w.Parar, yes);
        EXPECT_TRUE(w.btnParar->isEnabled()) << "enabled again whatever the answer";
        w.Convertendo = false;
        onBox = nullptr;
    }
}

}  // namespace
