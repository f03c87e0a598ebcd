// A run stopped by the user at a batch of a table (the real window,
// in-process). Runs stopped from outside are in SignalFaultTest.cpp.
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ConvFixture.h"
#include "OneCore.h"
#include "ProgramCase.h"
#include "lib/FilenameEdit.h"
#include "lib/NBitBtn.h"

using namespace faults;

namespace {

// The clean sample with products added up to 150: three batches of 50.
void OriginOf150Products(const std::string& file) {
    CopyCleanSample(file);
    testdb::Isql(file,
                 "SET TERM ^;\n"
                 "EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN\n"
                 "  I = (SELECT COUNT(*) FROM Prod);\n"
                 "  WHILE (I < 150) DO BEGIN\n"
                 "    INSERT INTO Prod (Prod_Id, Prod_Nome) VALUES (100000 + :I, 'Produto ' || :I);\n"
                 "    I = I + 1;\n"
                 "  END\n"
                 "END^\n"
                 "SET TERM ;^\n");
}

struct StopCase {
    const char* name;
    int rowsRead;  // the batch whose message processing sees the confirmed stop
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class Stop : public ConvFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stop, CommitsTheRowsReadAndEndsTheRun) {
    const testdb::OneCore oneCore;  // no table beside Products
    const StopCase& c = GetParam();
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    OriginOf150Products(origin);
    const Counts before = RowCounts(origin);
    ASSERT_EQ(before.at("PROD"), 150);
    const std::string dump = Dump(origin);

    // Unattended, as the program runs headless: the exit code is set by the click.
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination), "-sair"});
    w.Run().Espelho = nullptr;
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    int asked = 0;
    onConfirm = [&] { ++asked; };
    const QString label = QString("Registro: %1/150").arg(c.rowsRead);
    // The run waits after each batch of the products until the window has
    // shown it (and, at the chosen batch, the user has clicked): the click
    // lands at that batch, as it would on a slow disk.
    std::mutex m;
    std::condition_variable shown;
    int reported = 0, looked = 0;
    w.Run().AposLote = [&](int64_t feitas) {
        if (feitas == 0 || w.Run().TarefaAtual() != "3.3: Produtos") return;
        std::unique_lock<std::mutex> lock(m);
        const int mine = ++reported;
        shown.wait_for(lock, std::chrono::seconds(10), [&] { return looked >= mine; });
    };
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (w.lblTarefa->text() == "3.3: Produtos" && w.lblReg->text() == label && w.btnParar->isEnabled() && !asked)
            w.btnParar->click();
        std::lock_guard<std::mutex> lock(m);
        if (w.lblTarefa->text() == "3.3: Produtos" && w.lblReg->text() == QString("Registro: %1/150").arg(50 * reported)) {
            looked = reported;
            shown.notify_all();
        }
    });
    clicker.start(0);
    w.btnConv->click();
    clicker.stop();
    const QStringList lines = w.LogLines();
    for (int i = 0; i < 50 && w.isVisible(); ++i) QCoreApplication::processEvents();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ExitCode, 2) << "the stop is counted as an error";
    EXPECT_FALSE(w.isVisible()) << "the unattended window closes by itself";
    EXPECT_FALSE(w.Run().Convertendo);
    EXPECT_FALSE(w.btnParar->isEnabled());
    EXPECT_FALSE(w.btnConv->isEnabled());
    EXPECT_TRUE(w.btnFechar->isEnabled());
    EXPECT_EQ(w.lblReg->text(), label) << "the rows read against the count";

    const ParsedLog log = ParseLog(Lines(lines));
    ASSERT_FALSE(log.sections.empty());
    const Section& last = log.sections.back();
    EXPECT_EQ(last.caption, "3.3: Produtos") << "no task after the stopped table";
    ASSERT_GE(last.failures.size(), 2u);
    const Failure& stopped = last.failures[last.failures.size() - 2];
    EXPECT_EQ(stopped.cls, "EParar");
    EXPECT_EQ(stopped.message, "Conversão interrompida pelo usuário.");
    // The partial database is kept under a name that says so; the destination's name stays free.
    const std::string incomplete = destination + ".incompleto";
    EXPECT_EQ(last.failures.back().message, "Conversão incompleta: o banco parcial ficou em \"" + incomplete +
                                                "\"; o destino \"" + destination + "\" não foi criado");
    EXPECT_FALSE(Exists(destination));
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.Errors(), 2) << "the stop and the incomplete database";
    ExpectNoPassword(lines.join("\n").toStdString(), "the log view");
    ASSERT_TRUE(Exists(w.Run().GetLogFileName().toStdString()));
    const std::string file = ReadBytes(w.Run().GetLogFileName().toStdString());
    EXPECT_EQ(file, AsLogFile(lines.join("\n").toStdString() + "\n"));

    ExpectValid(incomplete, false);
    const Counts after = RowCounts(incomplete);
    EXPECT_EQ(after.at("PROD"), c.rowsRead) << "committed rows equal the rows read";
    const Accounting a = ExpectRowsAccounted(log, before, after);
    EXPECT_EQ(testdb::IsqlValue(incomplete, "SELECT GEN_ID(Gen_Prod, 0) FROM RDB$DATABASE"), "0")
        << "the stopped table's generator is not reset";
    EXPECT_EQ(Dump(origin), dump);
    ExpectValid(origin, false);
    Report(std::string("Stop") + c.name, stopped.cls + ": \"" + stopped.message, ExitCode, a);
}

INSTANTIATE_TEST_SUITE_P(Batches, Stop,
                         ::testing::Values(StopCase{"AtTheFirstBatch", 50}, StopCase{"InTheMiddle", 100},
                                           StopCase{"AtTheLastBatch", 150}),
                         [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

}  // namespace
