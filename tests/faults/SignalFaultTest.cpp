// A run stopped from outside: SIGINT, SIGTERM or SIGHUP in the middle of a
// table, a second signal during the stop, SIGKILL and the same command again,
// two runs with one destination, and the window signalled with its box up or
// during a run. Real processes on a generated origin; the signals are sent here.
#include <QThread>

#include <csignal>
#include <filesystem>
#include <thread>

#include "ProgramCase.h"

using namespace faults;
namespace fs = std::filesystem;

namespace {

// Big enough that a signal sent after the last table's task line arrives in
// the middle of it (RelFormProdNutr: 300,000 rows), with one contact whose
// client does not exist, which the destination really refuses.
class Signals : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shared = new testdb::TempDir();
        const std::string file = shared->File("gerada.fdb");
        int status = -1;
        testdb::Run(ShellQuote(CONV_GENERATE_ORIGIN) + " 0.3 " + ShellQuote(file) + " >/dev/null", &status);
        ASSERT_EQ(status, 0) << "generate_origin.sh";
        Isql(file,
             "INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome) VALUES (999999, 999999, 'Contato sem cliente');");
        origin0 = new std::string(file);
        rows0 = new Counts(RowCounts(file));
    }
    static void TearDownTestSuite() {
        delete rows0;
        delete origin0;
        delete shared;
    }

    std::string Origin(const std::string& name = "origem.fdb") const {
        const std::string file = dir.File(name);
        fs::copy_file(*origin0, file);
        return file;
    }
    ProgramRun Run(const std::string& origin, const std::string& destination, bool unattended = true) const {
        ProgramRun run;
        run.args = {origin, destination, "-auto"};
        if (unattended) run.args.push_back("-sair");
        run.home = dir.File("home");
        run.env.emplace("ISC_PASSWORD", kPassword);
        return run;
    }
    std::string RefusedFile() const {
        return fs::path(LogFileName(dir.File("home"))).replace_filename("ConvCalvorinde_rejeitados.sql").string();
    }

    static testdb::TempDir* shared;
    static std::string* origin0;
    static Counts* rows0;
    testdb::TempDir dir;
};
testdb::TempDir* Signals::shared = nullptr;
std::string* Signals::origin0 = nullptr;
Counts* Signals::rows0 = nullptr;

constexpr const char* kLastTable = "5.1: Nutrientes do Alimento na Solução\n";

// How many INSERT statements the refused-rows file holds, and into which tables.
std::vector<std::string> RefusedInserts(const std::string& file) {
    std::vector<std::string> tables;
    if (!Exists(file)) return tables;
    for (const std::string& line : testdb::Lines(ReadBytes(file)))
        if (line.rfind("INSERT INTO ", 0) == 0) tables.push_back(line.substr(12, line.find(' ', 12) - 12));
    return tables;
}

struct SignalCase {
    const char* name;
    int signal;
    const char* words;  // how the log names it
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class MidTable : public Signals, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(MidTable, StopsAfterTheCurrentRowAndKeepsThePartialFileApart) {
    const SignalCase& c = GetParam();
    const std::string origin = Origin(), destination = dir.File("destino.rv10db");
    testdb::Started program(Run(origin, destination));
    ASSERT_TRUE(program.WaitForOutput(kLastTable)) << "the run reaches the last table";
    QThread::msleep(500);
    program.Signal(c.signal);
    // A hang fails through the run's own time limit.
    const Outcome o = program.Wait();
    ASSERT_TRUE(o.finished) << "ended within its time";
    EXPECT_TRUE(o.crashed) << "ends by the signal, so that the shell sees 128 + N\n" << o.err;
    EXPECT_EQ(o.code, c.signal);

    const std::string stopLine =
        std::string("EParar: \"Conversão interrompida pelo sinal ") + c.name + " (" + c.words + ").\" ";
    EXPECT_NE(o.out.find(stopLine), std::string::npos) << o.out;
    ASSERT_TRUE(o.log.has_value()) << "the log file is written";
    EXPECT_NE(o.log->find(AsLogFile(stopLine + "\n")), std::string::npos) << "the log file says it too";

    const ParsedLog log = ParseLog(Lines(o.out));
    ASSERT_TRUE(log.hasSummary) << o.out;
    EXPECT_TRUE(log.ended);
    const SummaryLine& stopped = log.summary.at("RelFormProdNutr");
    EXPECT_NE(stopped.words.find("interrompida após"), std::string::npos) << "stopped in the middle of the table";
    EXPECT_GT(stopped.destination, 0);
    EXPECT_LT(stopped.destination, rows0->at("RELFORMPRODNUTR"));

    // Only the contact without a client was refused: no row for a lost connection.
    EXPECT_EQ(log.Rejected(), 1) << o.out;
    EXPECT_EQ(RefusedInserts(RefusedFile()), std::vector<std::string>{"CliCont"});

    // The destination's name is free; the partial database is named in the log.
    const std::string incomplete = destination + ".incompleto";
    EXPECT_FALSE(Exists(destination));
    EXPECT_FALSE(Exists(destination + ".convertendo"));
    EXPECT_NE(o.out.find("o banco parcial ficou em \"" + incomplete + "\""), std::string::npos);
    ExpectValid(incomplete, false);
    const Counts after = RowCounts(incomplete);
    for (const PlanTask& task : Plan()) {
        if (!task.table) continue;
        const std::string t = task.table;
        if (t == "RelFormProdNutr") break;
        std::string upper = t;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (rows0->count(upper) == 0) continue;  // the origin lacks it
        const long long refused = t == "CliCont" ? 1 : 0;
        EXPECT_EQ(after.at(upper) + refused, rows0->at(upper)) << t << " was copied whole before the stop";
    }
    EXPECT_EQ(after.at("RELFORMPRODNUTR"), stopped.destination);
}

INSTANTIATE_TEST_SUITE_P(Signals, MidTable,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT, "Ctrl-C"},
                                           SignalCase{"SIGTERM", SIGTERM,
                                                      "pedido de encerramento do sistema ou de outro programa"},
                                           SignalCase{"SIGHUP", SIGHUP, "o terminal foi fechado"}),
                         [](const ::testing::TestParamInfo<SignalCase>& i) { return std::string(i.param.name); });

// Ctrl-C and then a kill during the stop: the second ends the process at
// once, by its own signal, and the destination's name stays free.
TEST_F(Signals, ASecondSignalDuringTheStopEndsTheProcessAtOnce) {
    const std::string origin = Origin(), destination = dir.File("destino.rv10db");
    testdb::Started program(Run(origin, destination));
    ASSERT_TRUE(program.WaitForOutput(kLastTable));
    QThread::msleep(300);
    program.Signal(SIGINT);
    program.Signal(SIGTERM);
    const Outcome o = program.Wait();
    ASSERT_TRUE(o.finished);
    // Sent back to back, either may be handled first; the other ends the process.
    EXPECT_TRUE(o.crashed) << o.code;
    EXPECT_TRUE(o.code == SIGTERM || o.code == SIGINT) << o.code;
    EXPECT_EQ(o.out.find("Terminado em"), std::string::npos) << "the stop did not run to its end";
    EXPECT_FALSE(Exists(destination));
    EXPECT_TRUE(Exists(destination + ".convertendo")) << "left for the next run to recognise";
}

// Killed in the middle of a table, then the same command again: the leftover
// is named and replaced, and the result equals an uninterrupted run's.
TEST_F(Signals, AKilledRunsLeftoverIsReplacedByTheSameCommand) {
    const std::string origin = Origin(), destination = dir.File("destino.rv10db");
    {
        testdb::Started program(Run(origin, destination));
        ASSERT_TRUE(program.WaitForOutput(kLastTable));
        QThread::msleep(500);
        program.Signal(SIGKILL);
        const Outcome o = program.Wait();
        EXPECT_TRUE(o.crashed);
        EXPECT_EQ(o.code, SIGKILL);
    }
    const std::string working = destination + ".convertendo";
    EXPECT_FALSE(Exists(destination)) << "a half-filled database never sits at the destination's name";
    ASSERT_TRUE(Exists(working));

    const Outcome again = testdb::RunProgram(Run(origin, destination));
    ExpectEndedCleanly(again);
    EXPECT_EQ(again.code, 2) << "the refused contact";
    EXPECT_NE(again.out.find("O arquivo \"" + working + "\" foi deixado por uma conversão que não terminou"),
              std::string::npos)
        << again.out;
    EXPECT_FALSE(Exists(working));
    ASSERT_TRUE(Exists(destination));

    const std::string reference = dir.File("referencia.rv10db");
    const Outcome whole = testdb::RunProgram(Run(Origin("origem2.fdb"), reference));
    ExpectEndedCleanly(whole);
    const ParsedLog a = ParseLog(Lines(again.out)), b = ParseLog(Lines(whole.out));
    ASSERT_TRUE(a.hasSummary && b.hasSummary);
    for (const auto& [table, line] : b.summary) {
        ASSERT_EQ(a.summary.count(table), 1u) << table;
        const SummaryLine& l = a.summary.at(table);
        EXPECT_EQ(l.numbers, line.numbers) << table;
        EXPECT_EQ(l.origin, line.origin) << table;
        EXPECT_EQ(l.destination, line.destination) << table;
        EXPECT_EQ(l.refused, line.refused) << table;
        EXPECT_EQ(l.lost, line.lost) << table;
        EXPECT_EQ(l.words, line.words) << table;
    }
    EXPECT_EQ(RowCounts(destination), RowCounts(reference));
    ExpectValid(destination, false);
}

// Two runs with one destination at once (two copies of the origin, which the
// engine holds one process at a time): the second is refused and the first
// finishes untouched.
TEST_F(Signals, ASecondRunWithTheSameDestinationIsRefused) {
    const std::string destination = dir.File("destino.rv10db");
    testdb::Started first(Run(Origin(), destination));
    ASSERT_TRUE(first.WaitForOutput("2.2: Clientes\n"));
    const Outcome second = testdb::RunProgram(Run(Origin("outra.fdb"), destination));
    ExpectEndedCleanly(second);
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.err.find("O arquivo de trabalho \"" + destination +
                              ".convertendo\" do destino não pode ser usado: está em uso por outra conversão em "
                              "andamento."),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "") << "nothing ran";
    const Outcome o = first.Wait();
    ExpectEndedCleanly(o);
    EXPECT_EQ(o.code, 2) << "the refused contact only";
    const ParsedLog log = ParseLog(Lines(o.out));
    EXPECT_EQ(log.Errors(), 1) << o.out;
    EXPECT_TRUE(Exists(destination));
    EXPECT_EQ(log.summary.at("Total").destination + 1, log.summary.at("Total").origin);
}

// The window, offscreen, as a process of its own: left open after a run with
// its box up, SIGTERM closes it and the log is saved; during a run, SIGTERM
// stops the run as "Parar" does, and the window closes once the run has ended.
TEST_F(Signals, TheWindowClosesOnSigtermWithItsBoxUpOrStopsTheRunFirst) {
    {
        const std::string sample = dir.File("amostra.fdb"), destination = dir.File("amostra.rv10db");
        fs::copy_file(CONV_SAMPLE_FDB, sample);
        testdb::Started program(Run(sample, destination, false));
        // The run's end: the destination takes its name, then the error box comes up.
        for (int i = 0; i < 600 && !Exists(destination); ++i) QThread::msleep(100);
        ASSERT_TRUE(Exists(destination));
        QThread::msleep(1500);
        ASSERT_TRUE(program.Running()) << "the window waits with its box";
        program.Signal(SIGTERM);
        const Outcome o = program.Wait();
        ASSERT_TRUE(o.finished);
        EXPECT_TRUE(o.crashed);
        EXPECT_EQ(o.code, SIGTERM);
        ASSERT_TRUE(o.log.has_value());
        EXPECT_NE(o.log->find("Recebido o sinal SIGTERM"), std::string::npos) << "saved at the close";
        EXPECT_NE(o.log->find("Total"), std::string::npos);
    }
    {
        fs::remove(LogFileName(dir.File("home")));
        const std::string destination = dir.File("janela.rv10db");
        testdb::Started program(Run(Origin(), destination, false));
        for (int i = 0; i < 600 && !Exists(destination + ".convertendo"); ++i) QThread::msleep(50);
        QThread::msleep(2000);
        ASSERT_TRUE(program.Running());
        program.Signal(SIGTERM);
        const Outcome o = program.Wait();
        ASSERT_TRUE(o.finished);
        EXPECT_TRUE(o.crashed);
        EXPECT_EQ(o.code, SIGTERM);
        ASSERT_TRUE(o.log.has_value());
        EXPECT_NE(o.log->find(AsLogFile("EParar: \"Conversão interrompida pelo sinal SIGTERM (pedido de encerramento "
                                        "do sistema ou de outro programa).\" \n")),
                  std::string::npos);
        EXPECT_NE(o.log->find("Terminado em"), std::string::npos) << "the run ended through its own handler";
        EXPECT_FALSE(Exists(destination));
        EXPECT_TRUE(Exists(destination + ".incompleto"));
    }
}

}  // namespace
