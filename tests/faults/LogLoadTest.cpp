// The log under load and in company: a table whose every row is refused, a
// reader of standard output that goes away, and two runs of one account at
// once. Real processes on generated origins; no timing here (the storm's cost
// is measured by bench/storm.sh).
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <set>

#include "ConvFixture.h"
#include "ProgramCase.h"
#include "lib/FilenameEdit.h"

using namespace faults;
namespace fs = std::filesystem;

namespace {

// 20,000 rows of RelFormProdNutr, every one pointing at a solution that does
// not exist: the destination refuses them all (FK_RELFORMPRODNUTR_FORM).
class Storm : public ::testing::Test {
protected:
    static constexpr long long kRefused = 20000;
    static void SetUpTestSuite() {
        shared = new testdb::TempDir();
        const std::string file = shared->File("tempestade.fdb");
        int status = -1;
        testdb::Run(ShellQuote(CONV_GENERATE_ORIGIN) + " 0.02 " + ShellQuote(file) + " >/dev/null", &status);
        ASSERT_EQ(status, 0) << "generate_origin.sh";
        Isql(file, "UPDATE RelFormProdNutr SET Form_Id = Form_Id + 1000000;");
        origin0 = new std::string(file);
    }
    static void TearDownTestSuite() {
        delete origin0;
        delete shared;
    }
    static testdb::TempDir* shared;
    static std::string* origin0;
};
testdb::TempDir* Storm::shared = nullptr;
std::string* Storm::origin0 = nullptr;

std::vector<std::string> InsertsInto(const std::string& file, const std::string& table) {
    std::vector<std::string> rows;
    if (!Exists(file)) return rows;
    const std::string start = "INSERT INTO " + table + " ";
    for (const std::string& line : Lines(ReadBytes(file)))
        if (line.rfind(start, 0) == 0) rows.push_back(line);
    return rows;
}

std::string RefusedFileOf(const std::string& log, const std::string& stem = "ConvCalvorinde") {
    return fs::path(log).replace_filename(stem + "_rejeitados.sql").string();
}

// The log file's lines as UTF-8 (it is Windows-1252, CR LF).
std::vector<std::string> LogFileLines(const std::string& bytes) {
    QStringDecoder win1252("Windows-1252");
    QString text = win1252.decode(QByteArray::fromStdString(bytes));
    text.remove('\r');
    std::vector<std::string> lines = Lines(text.toStdString());
    return lines;
}

TEST_F(Storm, EveryRefusedRowIsInTheFileAndALineOfTheLog) {
    const ProgramCase c{
        "RefusalStorm",
        [](CaseFiles& f) { fs::copy_file(*origin0, f.origin); },
        2,
        "EReconcileError",
        "FK_RELFORMPRODNUTR_FORM",
        static_cast<int>(kRefused),
        "Ocorreram erros",
        Dest::Converted,
        false,
        true,  // the log file holds every line of standard output
        [](const CaseResult& r) {
            const SummaryLine& s = r.log.summary.at("RelFormProdNutr");
            EXPECT_EQ(s.refused, kRefused);
            EXPECT_EQ(s.destination, 0);
            const std::vector<std::string> rows =
                InsertsInto(RefusedFileOf(LogFileName(r.files.home)), "RelFormProdNutr");
            EXPECT_EQ(static_cast<long long>(rows.size()), kRefused) << "every refused row in the refused-rows file";
            std::set<std::string> distinct(rows.begin(), rows.end());
            EXPECT_EQ(distinct.size(), rows.size()) << "each row once";
        }};
    RunCase(c);
}

// The window keeps the last few thousand lines under a first line that says
// how many came before and which file holds them all; the file holds every line.
class StormWindow : public ConvFixture {};

TEST_F(StormWindow, TheViewKeepsTheEndAndTheFileKeepsEverything) {
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    fs::copy_file(CONV_SAMPLE_FDB, origin);
    // 2,000 contacts without a client: four lines of log each.
    const int orphans = 2000;
    AddOrphanContacts(origin, orphans);
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    w.btnConvClick();
    EXPECT_EQ(w.Run().Erro(), orphans + 1);

    const QStringList view = w.LogLines();
    const int max = w.Vista().MaxLines();
    EXPECT_EQ(view.size(), max) << "the view is full and no longer";
    const QString note = QString::fromUtf8("(%1 linhas anteriores não são mostradas aqui: o log inteiro está no arquivo "
                                           "\"%2\".)")
                             .arg(w.Vista().Omitted())
                             .arg(w.Run().GetLogFileName());
    EXPECT_EQ(view.first(), note);
    EXPECT_EQ(view.last().left(5), "Total") << "the end of the log is in view";

    const std::string bytes = ReadBytes(w.Run().GetLogFileName().toStdString());
    const std::vector<std::string> file = LogFileLines(bytes);
    ASSERT_GT(file.size(), static_cast<size_t>(max));
    EXPECT_EQ(static_cast<long long>(file.size()), w.Vista().Omitted() + max - 1) << "the note stands for the lines left out";
    // The view's lines under the note are the file's last ones.
    const std::vector<std::string> tail(file.end() - (max - 1), file.end());
    std::vector<std::string> shown;
    for (int i = 1; i < view.size(); ++i) shown.push_back(view[i].toStdString());
    EXPECT_EQ(shown, tail);
    // What left the view is gone from the window too: no undo keeps it.
    EXPECT_EQ(w.memoLog->document()->availableUndoSteps(), 0);
    const ParsedLog log = ParseLog(file);
    EXPECT_TRUE(log.started);
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.Rejected(), orphans + 1) << "every refused row is a failure line of the file";
    EXPECT_TRUE(log.stray.empty()) << log.stray.front();

    // The close keeps the file whole: the view no longer holds all of it.
    ASSERT_TRUE(w.close());
    EXPECT_EQ(ReadBytes(w.Run().GetLogFileName().toStdString()), bytes);
}

// Standard output read by a program that stops after the first line: the run
// goes on to its end, or stops as Parar does when a signal asks; the log file
// is complete and the exit code is the run's.
struct ClosedOutputCase {
    const char* name;
    int signal;  // 0: none
};
void PrintTo(const ClosedOutputCase& c, std::ostream* os) { *os << c.name; }

class ClosedOutput : public Storm, public ::testing::WithParamInterface<ClosedOutputCase> {};

TEST_P(ClosedOutput, TheRunGoesOnAndItsLogIsComplete) {
    const ClosedOutputCase& c = GetParam();
    testdb::TempDir dir;
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    fs::copy_file(*origin0, origin);
    const Counts before = RowCounts(origin);
    const std::string dump = Dump(origin);
    ProgramRun run;
    run.args = {origin, destination, "-auto", "-sair"};
    run.home = dir.File("home");
    run.env.emplace("ISC_PASSWORD", kPassword);
    run.outputTo = {"head", "-n", "1"};
    testdb::Started program(run);
    if (c.signal) {
        ASSERT_TRUE(program.WaitForError("Progresso: origem com")) << "the run reaches its first table";
        QThread::msleep(300);
        program.Signal(c.signal);
    }
    const Outcome o = program.Wait();
    ASSERT_TRUE(o.finished);
    EXPECT_NE(o.err.find("A saída padrão foi fechada"), std::string::npos)
        << "the output was really closed under the run\n" << o.err;
    if (c.signal) {
        EXPECT_TRUE(o.crashed) << "ended by the signal that stopped it";
        EXPECT_EQ(o.code, c.signal);
    } else {
        EXPECT_FALSE(o.crashed) << "no SIGPIPE\n" << o.err;
        EXPECT_EQ(o.code, 2) << "the refused rows' code\n" << o.err;
    }
    ASSERT_TRUE(o.log.has_value()) << "the log file is written";
    const ParsedLog log = ParseLog(LogFileLines(*o.log));
    EXPECT_TRUE(log.started);
    EXPECT_TRUE(log.ended) << "the log reaches the run's end lines";
    EXPECT_TRUE(log.hasSummary);
    for (const std::string& line : log.stray)
        EXPECT_EQ(line.rfind("Recebido o sinal", 0), 0u) << "only the signal's own line stands apart: " << line;
    if (c.signal) {
        EXPECT_EQ(log.Count("EParar", "Conversão interrompida pelo sinal"), 1);
        EXPECT_TRUE(Exists(destination + ".incompleto")) << "stopped as Parar stops";
    } else {
        EXPECT_EQ(log.Count("EReconcileError", "FK_RELFORMPRODNUTR_FORM"), kRefused);
        EXPECT_TRUE(log.Find("Concluído")) << "the run reached its end";
        ExpectRowsAccounted(log, before, RowCounts(destination));
    }
    EXPECT_FALSE(Exists(destination + ".convertendo"));
    EXPECT_EQ(Dump(origin), dump) << "the origin is unchanged";
}

INSTANTIATE_TEST_SUITE_P(Reader, ClosedOutput,
                         ::testing::Values(ClosedOutputCase{"StopsEarly", 0},
                                           ClosedOutputCase{"StopsEarlyThenCtrlC", SIGINT}),
                         [](const ::testing::TestParamInfo<ClosedOutputCase>& i) { return std::string(i.param.name); });

// Two runs of one account at once: the first keeps its window open after its
// run (its log still its own), the second runs unattended meanwhile and takes
// the next free name; each log is complete, each names its own refused rows.
TEST(TwoRuns, EachKeepsItsOwnLog) {
    testdb::TempDir dir;
    const std::string home = dir.File("home");
    ProgramRun first;
    first.args = {dir.File("origem1.fdb"), dir.File("destino1.rv10db"), "-auto"};
    first.home = home;
    first.env.emplace("ISC_PASSWORD", kPassword);
    ProgramRun second = first;
    second.args = {dir.File("origem2.fdb"), dir.File("destino2.rv10db"), "-auto", "-sair"};
    fs::copy_file(CONV_SAMPLE_FDB, first.args[0]);
    fs::copy_file(CONV_SAMPLE_FDB, second.args[0]);
    const std::string log1 = LogFileName(home);
    const std::string log2 = fs::path(log1).replace_filename("ConvCalvorinde-2.log").string();

    testdb::Started one(first);
    // The first run is done when its log holds the summary; its box then waits for a click.
    for (int i = 0; i < 1200 && !(Exists(log1) && ReadBytes(log1).find("\r\nTotal ") != std::string::npos); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(one.Running());
    ASSERT_NE(ReadBytes(log1).find("\r\nTotal "), std::string::npos) << "the first run reached its end";

    const Outcome two = RunUnattended(second);
    EXPECT_EQ(two.code, 2) << two.err;
    ASSERT_TRUE(Exists(log2));
    EXPECT_EQ(ReadBytes(log2), AsLogFile(two.out)) << "the second run's log, whole, under the next free name";
    EXPECT_NE(two.err.find("Arquivo: " + log2 + "\n"), std::string::npos) << "its final message names it\n" << two.err;
    EXPECT_EQ(InsertsInto(RefusedFileOf(log2, "ConvCalvorinde-2"), "CliCont").size(), 1u);

    one.Signal(SIGTERM);
    const Outcome o1 = one.Wait();
    EXPECT_TRUE(o1.crashed);
    EXPECT_EQ(o1.code, SIGTERM);
    ASSERT_TRUE(o1.log.has_value());
    const ParsedLog p1 = ParseLog(LogFileLines(*o1.log));
    EXPECT_TRUE(p1.started && p1.ended && p1.hasSummary) << "the first run's log is whole";
    EXPECT_EQ(p1.Rejected(), 1);
    EXPECT_NE(o1.log->find("Recebido o sinal SIGTERM"), std::string::npos) << "and the close that ended it";
    EXPECT_EQ(InsertsInto(RefusedFileOf(log1), "CliCont").size(), 1u);
    EXPECT_EQ(ReadBytes(log2), AsLogFile(two.out)) << "the first's close leaves the second's log alone";
}

}  // namespace
