// The final message of a run that stopped before its end: its first line is
// the cause in the run's own words (the disk, the origin's server, "Parar", a
// signal, the structure file), its second what the user can do; then the log.
// The support desk is named only when the run left it something to read.
// The real program, unattended, with its message on standard error; and the
// real window, with its box.
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "ConvFixture.h"
#include "FbServer.h"
#include "ProgramCase.h"
#include "SmallDisk.h"
#include "lib/FilenameEdit.h"
#include "lib/NBitBtn.h"

namespace fs = std::filesystem;
using namespace faults;
using testdb::FbServer;

namespace {

const char* const kSupport = "Envie o relatório de erros para o suporte: suporte@calvorinde.com.br .";
const char* const kRemoved =
    "O destino não foi criado: o banco parcial, com as linhas da coluna \"destino\", foi apagado para devolver o "
    "espaço ao disco.";

std::string Folder(const std::string& file) { return fs::path(file).parent_path().string(); }

// The sample with `n` more products, so that "3.3: Produtos" lasts a while.
void WithManyProducts(const std::string& file, bool clean, int n) {
    if (clean)
        CopyCleanSample(file);
    else
        fs::copy_file(CONV_SAMPLE_FDB, file);
    testdb::Isql(file, "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 100000; BEGIN\n"
                       "  WHILE (I < " + std::to_string(100000 + n) + ") DO BEGIN\n"
                       "    INSERT INTO Prod (Prod_Id, Prod_Nome) VALUES (:I, 'Produto ' || :I);\n"
                       "    I = I + 1;\n"
                       "  END\n"
                       "END^\nSET TERM ;^\n");
}

// An origin generated at scale 0.1 (at `local`) on `server`: its last table lasts seconds.
std::string GeneratedOnServer(const std::string& local, const FbServer& server) {
    int status = -1;
    testdb::Run(ShellQuote(CONV_GENERATE_ORIGIN) + " 0.1 " + ShellQuote(local) + " >/dev/null", &status);
    EXPECT_EQ(status, 0) << "generate_origin.sh";
    const std::string onServer = server.DataFile("gerada.fdb");
    fs::copy_file(local, onServer);
    return server.Name(onServer);
}

std::string ServerOf(const FbServer& s) { return "127.0.0.1/" + std::to_string(s.Port()); }

std::string LostLink(const FbServer& s) {
    return "A conexão com o servidor " + ServerOf(s) +
           " foi perdida: o servidor parou, ou a rede entre os dois computadores caiu.";
}
std::string CheckTheServer(const FbServer& s) {
    return "Confira se o servidor " + ServerOf(s) + " está em execução e se a rede chega até ele, e converta de novo.";
}
const char* const kConvertAgain = "Converta de novo para ter o banco completo.";

// What a case expects of the message.
struct Expected {
    std::string cause;   // the first line begins with it
    std::string advice;  // the second line
    bool support = false;  // "Envie o relatório..." is said
    bool removed = false;  // the partial database was removed: the summary says so
};

// Checks the message's lines: the cause, the advice, the support desk only
// when expected, the log named, and the summary's note on a removed file.
void ExpectMessage(const std::vector<std::string>& box, const Expected& e, const std::string& logFile,
                   const std::vector<std::string>& summaryNotes) {
    ASSERT_GE(box.size(), 3u);
    EXPECT_EQ(box[0].rfind(e.cause, 0), 0u) << "the cause first:\n" << box[0];
    EXPECT_EQ(box[1], e.advice) << "what to do, second";
    const bool support = std::find(box.begin(), box.end(), kSupport) != box.end();
    EXPECT_EQ(support, e.support) << "the support desk is named only for refused rows, lost values, differences "
                                     "or damage";
    const std::string logLine = (e.support ? "Arquivo: " : "Log da conversão: ") + logFile;
    EXPECT_NE(std::find(box.begin(), box.end(), logLine), box.end()) << "the log is named: " << logLine;
    EXPECT_EQ(summaryNotes, e.removed ? std::vector<std::string>{kRemoved} : std::vector<std::string>{})
        << "the summary says the destination was not created when its file was removed";
}

// ---------------------------------------------------------------- unattended

// A case run through the program: it returns what the program wrote (standard
// output as the log's copy) and what the message must say.
struct ProgramStop {
    const char* name;
    int code;  // the exit code; 128 + N for a signal N
    std::function<Expected(const testdb::TempDir& dir, ProgramRun& run, Outcome& o)> run;
};
void PrintTo(const ProgramStop& c, std::ostream* os) { *os << c.name; }

// The program under signal_at_line.py: the signal meets it at `line` in every run.
Outcome SignalledAt(const testdb::TempDir& dir, ProgramRun run, const char* line) {
    const std::string out = dir.File("stdout.txt");
    std::vector<std::string> args = {CONV_SIGNAL_AT_LINE, line, "SIGINT", out, "--", testdb::BuiltProgram()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    args.insert(args.end(), {"-auto", "-sair"});
    run.program = "python3";
    run.args = args;
    run.env.emplace("ISC_PASSWORD", kPassword);
    Outcome o = testdb::RunProgram(run);
    o.out = ReadBytes(out);
    return o;
}

Expected StoppedBySignal(const testdb::TempDir& dir, ProgramRun& run, Outcome& o, bool clean, const char* line) {
    if (clean)
        CopyCleanSample(run.args[0]);
    else
        fs::copy_file(CONV_SAMPLE_FDB, run.args[0]);
    o = SignalledAt(dir, run, line);
    return {"Conversão interrompida pelo sinal SIGINT (Ctrl-C).", kConvertAgain, !clean, false};
}

class EarlyStop : public ::testing::TestWithParam<ProgramStop> {};

TEST_P(EarlyStop, TheFinalMessageStartsWithTheCause) {
    const ProgramStop& c = GetParam();
    testdb::TempDir dir;
    ProgramRun run;
    run.args = {dir.File("origem.fdb"), dir.File("destino.rv10db")};
    run.home = dir.File("home");
    Outcome o;
    const Expected e = c.run(dir, run, o);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(o.finished) << o.err;
    EXPECT_EQ(o.code, c.code) << o.out << o.err;
    std::vector<std::string> box;
    for (const std::string& line : Lines(o.err))
        if (line.rfind("Progresso: ", 0) != 0) box.push_back(line);
    SCOPED_TRACE(o.err);
    ExpectMessage(box, e, LogFileName(run.home), ParseLog(Lines(o.out)).summaryNotes);
}

INSTANTIATE_TEST_SUITE_P(
    Unattended, EarlyStop,
    ::testing::Values(
        // The engine's writes of the working file fail with ENOSPC from the 40th on.
        ProgramStop{"DiskFull", 2,
                    [](const testdb::TempDir&, ProgramRun& run, Outcome& o) {
                        CopyCleanSample(run.args[0]);
                        run.env = {{"LD_PRELOAD", CONV_FAILING_DISK},
                                   {"FAILINGDISK_SUFFIX", ".convertendo"},
                                   {"FAILINGDISK_CALL", "write"},
                                   {"FAILINGDISK_ERRNO", std::to_string(ENOSPC)},
                                   {"FAILINGDISK_FROM", "engine"},
                                   {"FAILINGDISK_NTH", "40"}};
                        o = RunUnattended(run);
                        const std::string folder = Folder(run.args[1]);
                        return Expected{"O disco de \"" + folder +
                                            "\" está cheio: o banco de destino não pode mais ser gravado, e a "
                                            "conversão parou.",
                                        "Libere espaço no disco de \"" + folder + "\" e converta de novo.", false,
                                        true};
                    }},
        // The server killed in the middle of the last table.
        ProgramStop{"ServerLost", 2,
                    [](const testdb::TempDir& dir, ProgramRun& run, Outcome& o) {
                        FbServer server(kPassword);
                        run.args[0] = GeneratedOnServer(dir.File("gerada.fdb"), server);
                        run.args.insert(run.args.end(), {"-auto", "-sair"});
                        run.env["ISC_PASSWORD"] = kPassword;
                        testdb::Started program(run);
                        EXPECT_TRUE(program.WaitForOutput("5.1: Nutrientes do Alimento na Solução"));
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        server.Kill();
                        o = program.Wait();
                        return Expected{LostLink(server), CheckTheServer(server), false, false};
                    }},
        ProgramStop{"Signal", 128 + SIGINT,
                    [](const testdb::TempDir& dir, ProgramRun& run, Outcome& o) {
                        return StoppedBySignal(dir, run, o, true, "2.1: Empresas");
                    }},
        // The sample's contact without a client was refused before the stop.
        ProgramStop{"SignalAfterARefusedRow", 128 + SIGINT,
                    [](const testdb::TempDir& dir, ProgramRun& run, Outcome& o) {
                        return StoppedBySignal(dir, run, o, false, "3.3: Produtos");
                    }},
        // A folder of the destination's name: the structure cannot be copied there.
        ProgramStop{"StructureFile", 1,
                    [](const testdb::TempDir&, ProgramRun& run, Outcome& o) {
                        CopyCleanSample(run.args[0]);
                        fs::create_directory(run.args[1]);
                        o = RunUnattended(run);
                        // The structure file beside the program, as the program names it.
                        const std::string structure = Folder(testdb::BuiltProgram()) + "/../DB/Calvorinde_Limpo.fdb";
                        return Expected{"Arquivo de estrutura \"" + structure +
                                            "\" não pode ser copiado para destino \"" + run.args[1],
                                        "Confira o arquivo de estrutura e a pasta do destino, e converta de novo.",
                                        false, false};
                    }}),
    CaseName());


// ---------------------------------------------------------------- the window

// What a window case sets up: its files, the log line at which something
// happens to the run, and what happens then.
struct WindowSetup {
    std::string origin, destination;
    const char* at = nullptr;             // null: nothing happens during the run
    std::function<void(TfrmMain&)> act;   // on the main thread, once `at` is in the log
    Expected expected;
    std::shared_ptr<void> keep;           // a disk or a server, until the checks are done
};

class WindowEarlyStop;
struct WindowStop {
    const char* name;
    std::function<WindowSetup(WindowEarlyStop&)> setup;
};
void PrintTo(const WindowStop& c, std::ostream* os) { *os << c.name; }

class WindowEarlyStop : public ConvFixture, public ::testing::WithParamInterface<WindowStop> {
public:
    std::string File(const std::string& name) const { return dir.File(name); }
};

// Parar clicked (and confirmed) in the middle of the products.
WindowSetup StoppedByParar(WindowEarlyStop& t, bool clean) {
    WindowSetup s{t.File("origem.fdb"), t.File("destino.rv10db"), "3.3: Produtos",
                  [](TfrmMain& w) { w.btnParar->click(); },
                  {"Conversão interrompida pelo usuário.", kConvertAgain, !clean, false}, nullptr};
    WithManyProducts(s.origin, clean, 20000);
    return s;
}

TEST_P(WindowEarlyStop, TheBoxStartsWithTheCause) {
    WindowSetup s = GetParam().setup(*this);
    if (IsSkipped() || HasFatalFailure()) return;
    TfrmMain& w = Window({QString::fromStdString(s.origin), QString::fromStdString(s.destination)});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (done || !s.at || !w.LogLines().contains(QString::fromUtf8(s.at))) return;
        done = true;
        s.act(w);
    });
    watch.start(5);
    w.btnConvClick();
    watch.stop();
    EXPECT_TRUE(!s.at || done) << "the run reached " << s.at;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().type, Dialogs::TMsgDlgType::Warning);
    std::vector<std::string> box;
    for (const QString& line : boxes.back().text.split('\r')) box.push_back(line.toStdString());
    SCOPED_TRACE(boxes.back().text.toStdString());
    ExpectMessage(box, s.expected, w.Run().GetLogFileName().toStdString(), ParseLog(Lines(w.LogLines())).summaryNotes);
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowEarlyStop,
    ::testing::Values(
        WindowStop{"Parar", [](WindowEarlyStop& t) { return StoppedByParar(t, true); }},
        // The sample's contact without a client was refused before the stop.
        WindowStop{"PararAfterARefusedRow", [](WindowEarlyStop& t) { return StoppedByParar(t, false); }},
        // A window started with -sair meets a signal: it shows its box before it closes.
        WindowStop{"Signal",
                   [](WindowEarlyStop& t) {
                       WindowSetup s{t.File("origem.fdb"), t.File("destino.rv10db"), "3.3: Produtos",
                                     [](TfrmMain& w) {
                                         w.Run().sair = true;
                                         w.Run().SinalRecebido(SIGINT);
                                     },
                                     {"Conversão interrompida pelo sinal SIGINT (Ctrl-C).", kConvertAgain, false,
                                      false},
                                     nullptr};
                       WithManyProducts(s.origin, true, 20000);
                       return s;
                   }},
        // The room was there at the start; another program takes it during the products.
        WindowStop{"DiskFull",
                   [](WindowEarlyStop& t) {
                       std::string why;
                       if (!CanMount(&why)) {
                           [&] { GTEST_SKIP() << "no small disk can be mounted here: " << why; }();
                           return WindowSetup{};
                       }
                       auto disk = std::make_shared<SmallDisk>(t.File("disco"), 32 * 1024 * 1024LL);
                       const std::string folder = t.File("disco");
                       WindowSetup s{t.File("origem.fdb"), t.File("disco/destino.rv10db"), "3.3: Produtos",
                                     [disk](TfrmMain&) { disk->Fill("outro-programa.bin", 0); },
                                     {"O disco de \"" + folder +
                                          "\" está cheio: o banco de destino não pode mais ser gravado, e a conversão "
                                          "parou.",
                                      "Libere espaço no disco de \"" + folder + "\" e converta de novo.", false, true},
                                     disk};
                       WithManyProducts(s.origin, true, 20000);
                       return s;
                   }},
        // The server killed in the middle of the last table.
        WindowStop{"ServerLost",
                   [](WindowEarlyStop& t) {
                       // The window's login comes from the environment, as it was before.
                       struct Login {
                           FbServer server{kPassword};
                           QByteArray password = qgetenv("ISC_PASSWORD");
                           Login() { qputenv("ISC_PASSWORD", kPassword); }
                           ~Login() { qputenv("ISC_PASSWORD", password); }
                       };
                       auto login = std::make_shared<Login>();
                       FbServer* server = &login->server;
                       return WindowSetup{GeneratedOnServer(t.File("gerada.fdb"), *server), t.File("destino.rv10db"),
                                          "5.1: Nutrientes do Alimento na Solução",
                                          [server](TfrmMain&) { QTimer::singleShot(300, [server] { server->Kill(); }); },
                                          {LostLink(*server), CheckTheServer(*server), false, false}, login};
                   }},
        // A folder of the destination's name: the structure cannot be copied there.
        WindowStop{"StructureFile",
                   [](WindowEarlyStop& t) {
                       WindowSetup s{t.File("origem.fdb"), t.File("destino.rv10db"), nullptr, nullptr,
                                     {"Arquivo de estrutura \"" + t.File("Calvorinde_Limpo.fdb") +
                                          "\" não pode ser copiado para destino \"" + t.File("destino.rv10db"),
                                      "Confira o arquivo de estrutura e a pasta do destino, e converta de novo.", false,
                                      false},
                                     nullptr};
                       CopyCleanSample(s.origin);
                       fs::create_directory(s.destination);
                       return s;
                   }}),
    CaseName());

}  // namespace
