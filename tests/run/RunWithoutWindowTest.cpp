// Whole conversions driven through the run alone: no window, no application
// object. A view of the test's own records what the run tells: the tasks, the
// log's lines with their kinds, the counters, the rows, the summary.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Isql.h"
#include "Shell.h"
#include "OneCore.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "run/Conversao.h"
#include "run/UdtmConv.h"

namespace fs = std::filesystem;

namespace {

class RunWithoutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ExitCode = 0;
        dtmConv = new TdtmConv();
        run = std::make_unique<TConversao>(view);
        structure = dir.File("Calvorinde_Limpo.fdb");
        fs::copy_file(CONV_STRUCTURE_FDB, structure);
        destination = dir.File("Convertido.rv10db");
        run->ArqEstrutura = QString::fromStdString(structure);
        run->ArqDestino = QString::fromStdString(destination);
    }
    void TearDown() override {
        run.reset();
        delete dtmConv;
        dtmConv = nullptr;
    }
    void Convert(const std::string& origin) {
        run->ArqOrigem = QString::fromStdString(origin);
        ASSERT_TRUE(run->Verificar()) << view.warnings.join("\n").toStdString();
        run->Converter();
        run->FecharLog();
    }
    // The summary's destination figure for a table.
    long long SummaryDestination(const QString& table) const {
        for (const QString& l : view.summary) {
            const QStringList f = l.split(' ', Qt::SkipEmptyParts);
            if (f.size() >= 3 && f[0] == table) return QString(f[2]).remove(QChar(0x2E)).toLongLong();
        }
        return -1;
    }

    testdb::TempDir dir;
    RecordingView view;
    std::unique_ptr<TConversao> run;
    std::string structure, destination;
};

TEST_F(RunWithoutWindow, TheSampleGivesTheWindowsLogTasksKindsAndCounters) {
    const std::string origin = dir.File("origem.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, origin);
    Convert(origin);

    const QStringList expected = {
#include CONV_SAMPLE_LOG
    };
    EXPECT_EQ(Masked(view.Log()).join("\n").toStdString(), expected.join("\n").toStdString());

    // Every task told once, in order, and each is a line of its own kind in the log.
    EXPECT_EQ(view.started, 1);
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(view.tasks.size(), view.tarefas);
    EXPECT_EQ(view.tasks.first().toStdString(), "1: Copiar arquivo de estrutura");
    EXPECT_EQ(view.tasks.last().toStdString(), "Concluído");
    EXPECT_EQ(view.OfKind(TLineKind::Tarefa), view.tasks);

    // The refused contact is the one error, the table the origin lacks the one warning.
    const QStringList erros = view.OfKind(TLineKind::Erro), avisos = view.OfKind(TLineKind::Aviso);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith("EReconcileError: ")) << erros[0].toStdString();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains("-RELCLIPRODNUTR")) << avisos[0].toStdString();
    EXPECT_EQ(view.erros, 1);
    EXPECT_EQ(view.avisos, 1);
    EXPECT_EQ(run->Erro(), 1);

    // The summary closes the log, and says what the engine counts in the new file.
    ASSERT_FALSE(view.summary.isEmpty());
    EXPECT_EQ(view.Log().mid(view.Log().size() - view.summary.size()), view.summary);
    EXPECT_EQ(SummaryDestination("CliCont"),
              std::stoll(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM CliCont;")));
    EXPECT_TRUE(view.titles.last().isEmpty()) << "the progress is over";

    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(fs::exists(destination));
    EXPECT_TRUE(run->Incompleto().isEmpty());
    EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join("\n").toStdString();
    QFile log(run->GetLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << run->GetLogFileName().toStdString();
    EXPECT_TRUE(log.readAll().contains("Conclu\xED" "do\r\n")) << "the log file, in Windows-1252";
}

TEST_F(RunWithoutWindow, AGeneratedOriginConvertsWithoutErrorAndItsRowsAreTold) {
    const std::string origin = dir.File("gerada.fdb");
    int status = -1;
    testdb::Run("ISQL_FB=" + testdb::ShellQuote(ISQL_FB) + " GFIX=" + testdb::ShellQuote(GFIX) + " " +
                    testdb::ShellQuote(CONV_GENERATE_ORIGIN) + " 0.01 " + testdb::ShellQuote(origin) +
                    " >/dev/null 2>&1",
                &status);
    ASSERT_EQ(status, 0) << "generate_origin.sh";
    Convert(origin);

    EXPECT_TRUE(view.OfKind(TLineKind::Erro).isEmpty()) << view.OfKind(TLineKind::Erro).join("\n").toStdString();
    EXPECT_EQ(view.erros, 0);
    EXPECT_EQ(view.tasks.size(), view.tarefas);
    EXPECT_EQ(view.tasks.last().toStdString(), "Concluído");
    // Each table's rows only go forward, and end at the table's count.
    const int biggest = 1 + 16;  // "5.1: Nutrientes do Alimento na Solução"
    ASSERT_GT(int(view.rows.size()), biggest);
    for (const RecordingView::Rows& r : view.rows) EXPECT_FALSE(r.wentBack);
    EXPECT_EQ(view.tasks[biggest].toStdString(), "5.1: Nutrientes do Alimento na Solução");
    EXPECT_GT(view.rows[biggest].total, 1000);
    EXPECT_EQ(view.rows[biggest].feitas, view.rows[biggest].total);
    EXPECT_EQ(SummaryDestination("RelFormProdNutr"),
              std::stoll(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM RelFormProdNutr;")));
    EXPECT_EQ(SummaryDestination("RelFormProdNutr"), view.rows[biggest].total);
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(fs::exists(destination));
}

TEST_F(RunWithoutWindow, AStopRequestEndsTheTableAtItsBatchAndKeepsThePartialFile) {
    // The table that tells 50 rows first is the one stopped: no other beside it
    // (tables at once have a stop test of their own).
    const testdb::OneCore oneCore;
    const std::string origin = dir.File("origem.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, origin);
    // The first table past a batch is stopped there, as a click on "Parar" would.
    view.onRows = [this](int64_t feitas, int64_t) {
        if (feitas == 50) run->Parar = true;
    };
    Convert(origin);

    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(run->Convertendo);
    EXPECT_FALSE(view.tasks.contains(QString::fromUtf8("Concluído")));
    EXPECT_TRUE(view.Log().contains(QString::fromUtf8("EParar: \"Conversão interrompida pelo usuário.\" ")))
        << view.Log().join("\n").toStdString();
    bool stoppedAtBatch = false;
    for (const TTableTally& t : run->Conta.Tallies()) stoppedAtBatch = stoppedAtBatch || t.read == 50;
    EXPECT_TRUE(stoppedAtBatch) << "the stopped table read one batch";
    EXPECT_FALSE(fs::exists(destination));
    ASSERT_FALSE(run->Incompleto().isEmpty());
    EXPECT_TRUE(fs::exists(run->Incompleto().toStdString()));
    EXPECT_GT(view.erros, 0);
}

TEST_F(RunWithoutWindow, AStructureThatCannotBeCopiedSetsExitCodeOne) {
    const std::string origin = dir.File("origem.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, origin);
    // Started without the checks, as the program itself may start a run.
    run->ArqOrigem = QString::fromStdString(origin);
    run->ArqEstrutura = QString::fromStdString(dir.File("nao-existe.fdb"));
    run->Converter();

    EXPECT_EQ(ExitCode, 1);
    const QStringList erros = view.OfKind(TLineKind::Erro);
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros[0].contains("Arquivo de estrutura")) << erros[0].toStdString();
    EXPECT_EQ(view.tasks.size(), 1) << view.tasks.join("|").toStdString();
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_EQ(view.ended, 1);
}

}  // namespace
