// An origin on a Firebird server, a server of the test's own on 127.0.0.1:
// it converts as the same file converted here; a login the server refuses is
// asked for in the window until it is right, and refused unattended; a
// stopped server, a file the server lacks and a destination on a server are
// refused before anything is made; the password shows in no output and no
// file of the run; a server that gives the rows in another order when the
// verification reads them again still has its refused row excused by key.
#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

#include "ConvFixture.h"
#include "FbServer.h"
#include "ProgramCase.h"
#include "RunCompare.h"
#include "lib/Dados.h"
#include "lib/FilenameEdit.h"
#include "lib/LoginDialog.h"
#include "lib/NBitBtn.h"

namespace fs = std::filesystem;
using namespace faults;
using testdb::FbServer;

namespace {

// One server for the tests of a suite, its SYSDBA password the suite's own:
// every check of the kit for a leaked password looks for it.
template <class Base>
class WithServer : public Base {
protected:
    static void SetUpTestSuite() { server = std::make_unique<FbServer>(kPassword); }
    static void TearDownTestSuite() { server.reset(); }
    static std::unique_ptr<FbServer> server;
};
template <class Base>
std::unique_ptr<FbServer> WithServer<Base>::server;

// The sample on the server, under a name with a blank.
std::string SampleOnServer(const FbServer& s, const std::string& name = "Exemplo Ravelmont.fdb") {
    const std::string file = s.DataFile(name);
    fs::copy_file(CONV_SAMPLE_FDB, file, fs::copy_options::overwrite_existing);
    return file;
}

// No regular file under `folder` holds the password.
void ExpectNoPasswordUnder(const std::string& folder) {
    int files = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        ++files;
        ExpectNoPassword(ReadBytes(it->path().string()), it->path().string());
    }
    EXPECT_GT(files, 0) << "nothing was looked at under " << folder;
}

// ---------------------------------------------------------------- unattended

class ServerOrigin : public WithServer<::testing::Test> {};

TEST_F(ServerOrigin, ConvertsAsTheSameFileConvertedHere) {
    testdb::TempDir dir;
    ProgramRun here, there;
    here.args = {dir.Copy(CONV_SAMPLE_FDB, "exemplo.fdb"), dir.File("daqui.rv10db")};
    here.home = dir.File("home-daqui");
    there.args = {server->Name(SampleOnServer(*server)), dir.File("do-servidor.rv10db")};
    there.home = dir.File("home-servidor");
    const Outcome a = RunUnattended(here);
    const Outcome b = RunUnattended(there);

    ExpectEndedCleanly(b);
    EXPECT_EQ(a.code, 2) << "the sample's orphan contact is refused";
    EXPECT_EQ(b.code, a.code) << b.out << b.err;
    const std::vector<std::string> summary = testdb::SummaryLines(b.out);
    ASSERT_GT(summary.size(), 10u) << b.out;
    EXPECT_EQ(summary, testdb::SummaryLines(a.out));
    for (const char* t : testdb::kPlanTables)
        EXPECT_EQ(testdb::SortedRows(dir.File("do-servidor.rv10db"), t),
                  testdb::SortedRows(dir.File("daqui.rv10db"), t))
            << t;
    const std::string refused = testdb::RefusedRowsBody(there.home);
    EXPECT_NE(refused.find("INSERT INTO"), std::string::npos);
    EXPECT_EQ(refused, testdb::RefusedRowsBody(here.home));
    ExpectValid(dir.File("do-servidor.rv10db"), false);

    // Standard output and error, the log, the refused rows, anything kept under the home.
    ExpectNoPassword(b.out, "standard output");
    ExpectNoPassword(b.err, "standard error");
    ExpectNoPasswordUnder(there.home);
    ExpectNoPassword(ReadBytes(dir.File("do-servidor.rv10db")), "the destination");
}

// The server killed in the middle of the last table: that table fails, once,
// with the server named; the summary shows how far it got; every other table
// is whole, and closing the dead connection at the end fails nothing more.
TEST_F(ServerOrigin, ALinkLostInTheMiddleOfATableFailsThatTableAlone) {
    testdb::TempDir dir;
    const std::string local = dir.File("gerada.fdb");
    int status = -1;
    testdb::Run(ShellQuote(CONV_GENERATE_ORIGIN) + " 0.1 " + ShellQuote(local) + " >/dev/null", &status);
    ASSERT_EQ(status, 0) << "generate_origin.sh";
    const std::string onServer = server->DataFile("gerada.fdb");
    fs::copy_file(local, onServer);
    const Counts originRows = RowCounts(local);

    ProgramRun run;
    run.args = {server->Name(onServer), dir.File("destino.rv10db"), "-auto", "-sair"};
    run.home = dir.File("home");
    run.env["ISC_PASSWORD"] = kPassword;
    testdb::Started program(run);
    const char* const lastTable = "Nutrientes do Alimento na Solução";
    ASSERT_TRUE(program.WaitForOutput(lastTable)) << "the run reached its last table";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server->Kill();
    const Outcome o = program.Wait();

    ExpectEndedCleanly(o);
    EXPECT_EQ(o.code, 2) << o.err;
    const ParsedLog log = ParseLog(Lines(o.out));
    const std::string lost = "A conexão com o servidor 127.0.0.1/" + std::to_string(server->Port()) + " foi perdida";
    EXPECT_EQ(log.Count("TDBXError", lost), 1) << o.out;
    const Section* last = log.Find(std::string("5.1: ") + lastTable);
    ASSERT_NE(last, nullptr) << o.out;
    EXPECT_TRUE(std::any_of(last->failures.begin(), last->failures.end(),
                            [&](const Failure& f) { return f.message.find(lost) != std::string::npos; }))
        << "the failure is the last table's";
    EXPECT_TRUE(log.ended);
    const SummaryLine& line = log.summary.at("RelFormProdNutr");
    if (line.numbers) {
        EXPECT_LT(line.destination, line.origin) << "cut off in the middle";
    } else {
        EXPECT_NE(line.words.find("falha na tabela"), std::string::npos) << line.words;
    }
    ExpectValid(dir.File("destino.rv10db"), false);
    ExpectRowsAccounted(log, originRows, RowCounts(dir.File("destino.rv10db")));
}

// A server of another account, which may not open a file of root's: refused
// as the server's want of permission, naming the server and the file.
TEST(ServerOfAnotherAccount, AFileItMayNotOpenIsRefusedAsSuch) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root starts a server as another account";
    FbServer other(kPassword, "nobody");
    const std::string file = SampleOnServer(other, "fechado.fdb");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    testdb::TempDir dir;
    ProgramRun run;
    run.args = {other.Name(file), dir.File("destino.rv10db")};
    run.home = dir.File("home");
    const Outcome o = RunUnattended(run);

    ExpectEndedCleanly(o);
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find("não pode ser aberto: no servidor 127.0.0.1/" + std::to_string(other.Port()) +
                         ", o serviço do Firebird não tem permissão para abrir o arquivo \"" + file + "\""),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out.find("Iniciado em"), std::string::npos) << "nothing ran";
    EXPECT_FALSE(Exists(dir.File("destino.rv10db")));
}

// Refused before the run: nothing started, one warning on standard error.
void NothingRan(const CaseResult& r) {
    EXPECT_FALSE(r.log.started) << r.outcome.out;
    EXPECT_EQ(Lines(r.outcome.err).size(), 1u) << "one warning: " << r.outcome.err;
}

class ServerRefusal : public WithServer<::testing::TestWithParam<ProgramCase>> {
public:
    static FbServer& Server() { return *server; }
};

TEST_P(ServerRefusal, IsToldWithNothingMade) { RunCase(GetParam()); }

ProgramCase Refused(const char* name, std::function<void(CaseFiles&)> prepare, const char* reason,
                    std::function<void(const CaseResult&)> extra = nullptr) {
    return ProgramCase{name, std::move(prepare), 2, "", nullptr, 0, reason, Dest::Absent, false, false,
                       [extra](const CaseResult& r) {
                           NothingRan(r);
                           if (extra) extra(r);
                       }};
}

// The port of a name "127.0.0.1/PORT:path".
std::string PortOf(const std::string& name) {
    const size_t slash = name.find('/'), colon = name.find(':');
    return name.substr(slash + 1, colon - slash - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Server, ServerRefusal,
    ::testing::Values(
        // The password given is not the server's: without a window nobody can
        // be asked, and the password given shows nowhere either.
        Refused("WrongPasswordUnattended",
                [](CaseFiles& f) {
                    f.origin = ServerRefusal::Server().Name(SampleOnServer(ServerRefusal::Server()));
                    f.env["ISC_PASSWORD"] = "Errada-Nao-Mostrar-42";
                },
                "recusou o usuário e a senha. Sem a janela, informe o usuário e a senha do servidor nas "
                "variáveis de ambiente ISC_USER e ISC_PASSWORD.",
                [](const CaseResult& r) {
                    EXPECT_NE(r.outcome.err.find("\"127.0.0.1/" + std::to_string(ServerRefusal::Server().Port())),
                              std::string::npos)
                        << r.outcome.err;
                    for (const std::string* s : {&r.outcome.out, &r.outcome.err})
                        EXPECT_EQ(s->find("Errada-Nao-Mostrar-42"), std::string::npos) << *s;
                }),
        Refused("ServerStopped",
                [](CaseFiles& f) {
                    FbServer stopped(kPassword);
                    f.origin = stopped.Name(SampleOnServer(stopped));
                    stopped.Stop();
                },
                "não responde nesse endereço e porta",
                [](const CaseResult& r) {
                    EXPECT_NE(r.outcome.err.find("o servidor 127.0.0.1 não responde nesse endereço e porta (porta " +
                                                 PortOf(r.files.origin) + "). Confira se o serviço do Firebird está "
                                                                          "em execução"),
                              std::string::npos)
                        << r.outcome.err;
                }),
        Refused("FileMissingOnServer",
                [](CaseFiles& f) {
                    f.origin = ServerRefusal::Server().Name(ServerRefusal::Server().DataFile("nao-existe.fdb"));
                },
                "nao-existe.fdb\" não existe no servidor 127.0.0.1/"),
        // The structure is copied to the destination byte for byte: it must be a file here.
        Refused("DestinationOnServer",
                [](CaseFiles& f) {
                    CopyCleanSample(f.origin);
                    f.destination = ServerRefusal::Server().Name(ServerRefusal::Server().DataFile("novo.rv10db"));
                },
                "deve ser um arquivo deste computador, não de um servidor",
                [](const CaseResult&) { EXPECT_FALSE(Exists(ServerRefusal::Server().DataFile("novo.rv10db"))); })),
    CaseName());

// ---------------------------------------------------------------- the window

// Answers the login dialog each time it comes up with the next password (a
// null one: Cancel), and keeps what the dialog showed.
class LoginAnswers {
public:
    struct Seen {
        QString text, user, password;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
    };

    explicit LoginAnswers(std::vector<const char*> passwords) : FPasswords(std::move(passwords)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start(10);
    }
    std::vector<Seen> seen;

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != LoginDialog::kDialogName) return;
        auto* user = modal->findChild<QLineEdit*>(LoginDialog::kUserName);
        auto* password = modal->findChild<QLineEdit*>(LoginDialog::kPasswordName);
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(user && password && buttons);
        Seen s{modal->findChild<QLabel*>()->text(), user->text(), password->text(), password->echoMode()};
        seen.push_back(s);
        const char* answer = seen.size() <= FPasswords.size() ? FPasswords[seen.size() - 1] : nullptr;
        if (!answer) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        password->setText(QString::fromUtf8(answer));
        buttons->button(QDialogButtonBox::Ok)->click();
    }

    std::vector<const char*> FPasswords;
    QTimer FTimer;
};

// The window's origin connection takes its first login from the environment:
// here one the server refuses, with no user set.
class ServerWindow : public WithServer<ConvFixture> {
protected:
    void SetUp() override {
        ConvFixture::SetUp();
        FOldPassword = qgetenv("ISC_PASSWORD");
        qputenv("ISC_PASSWORD", "Ambiente-Errada-7");
        qunsetenv("ISC_USER");
    }
    void TearDown() override {
        ConvFixture::TearDown();
        qputenv("ISC_PASSWORD", FOldPassword);
    }
    TfrmMain& ServerWindowOn(const std::string& destination) {
        TfrmMain& w = Window({QString::fromStdString(server->Name(SampleOnServer(*server))),
                              QString::fromStdString(destination)});
        w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
        w.show();
        return w;
    }

private:
    QByteArray FOldPassword;
};

TEST_F(ServerWindow, ARefusedLoginIsAskedAgainUntilTheServerTakesIt) {
    const std::string destino = dir.File("convertido.rv10db");
    TfrmMain& w = ServerWindowOn(destino);
    LoginAnswers answers({"Outra-Errada-8", kPassword});
    w.btnConvClick();

    ASSERT_EQ(answers.seen.size(), 2u) << "asked after the environment's login and after the wrong answer";
    for (const LoginAnswers::Seen& s : answers.seen) {
        EXPECT_EQ(s.user, "SYSDBA") << "the user, from ISC_USER or the usual administrator";
        EXPECT_EQ(s.password, "") << "the password is never shown back";
        EXPECT_EQ(s.echo, QLineEdit::Password);
        EXPECT_TRUE(s.text.contains(QString::fromUtf8("o servidor 127.0.0.1/%1 recusou o usuário e a senha")
                                        .arg(server->Port())))
            << s.text.toStdString();
    }
    EXPECT_TRUE(boxes.size() == 1 && boxes[0].text.contains(QString::fromUtf8("Ocorreram erros")))
        << "only the box of the sample's refused contact";
    // The last figure: every row that reached the destination conferida against the server's origin.
    EXPECT_TRUE(MaskedLog().contains(QRegularExpression(R"(^Total +809 +808 +1 +0 +808$)")))
        << MaskedLog().join("\n").toStdString();
    EXPECT_EQ(dtmConv->sqlConnOrigem.Params.Values("User_Name"), "SYSDBA");
    EXPECT_EQ(dtmConv->sqlConnOrigem.Params.Values("Password"), "") << "kept for the run only";

    ExpectNoPassword(w.LogLines().join("\n").toStdString(), "the log view");
    for (const auto& b : boxes) ExpectNoPassword(b.text.toStdString(), "a message box");
    ASSERT_TRUE(w.close());
    Disconnect();
    EXPECT_TRUE(Exists(w.Run().GetRejeitadosFileName().toStdString()));
    ExpectNoPasswordUnder(QDir::homePath().toStdString());
    ExpectNoPassword(ReadBytes(destino), "the destination");
}

TEST_F(ServerWindow, CancelEndsTheStartWithNothingMade) {
    const std::string destino = dir.File("convertido.rv10db");
    TfrmMain& w = ServerWindowOn(destino);
    LoginAnswers answers({nullptr});
    w.btnConvClick();

    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_FALSE(Exists(destino));
    EXPECT_FALSE(w.Run().Iniciado);
    EXPECT_TRUE(w.btnConv->isEnabled()) << "the window stays ready";
    EXPECT_TRUE(w.LogLines().filter("Iniciado em").isEmpty());
}

// The structure is copied byte for byte too: one on a server is refused
// before the origin is looked at, and no login is asked for.
TEST_F(ServerWindow, AStructureOnAServerIsRefused) {
    const std::string destino = dir.File("convertido.rv10db");
    TfrmMain& w = ServerWindowOn(destino);
    const QString estrutura = QString::fromStdString(server->Name(server->DataFile("Calvorinde_Limpo.fdb")));
    w.edtEstr->SetFileName(estrutura);
    LoginAnswers answers({kPassword});
    w.btnConvClick();

    EXPECT_TRUE(answers.seen.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("O banco de dados de estrutura \"%1\" deve ser um arquivo deste "
                                               "computador, não de um servidor: ele é copiado byte a byte para o "
                                               "destino.")
                                 .arg(estrutura));
    EXPECT_FALSE(Exists(destino));
    EXPECT_TRUE(w.btnConv->isEnabled());
}

// ---------------------------------------------------------------- the verification

// A query without an order may come back in another order: here the server's
// contacts are given back last to first between the copy and the verification.
class ServerSecondReading : public WithServer<ConvFixture> {
protected:
    void SetUp() override {
        ConvFixture::SetUp();
        FOldUser = qgetenv("ISC_USER");
        FOldPassword = qgetenv("ISC_PASSWORD");
        qputenv("ISC_USER", "SYSDBA");
        qputenv("ISC_PASSWORD", kPassword);
    }
    void TearDown() override {
        ConvFixture::TearDown();
        qputenv("ISC_USER", FOldUser);
        qputenv("ISC_PASSWORD", FOldPassword);
    }

    // The contacts' keys in the order the server gives them.
    static std::vector<std::string> ContactIds(const std::string& origin) {
        std::vector<std::string> ids;
        for (const std::string& line : Lines(testdb::IsqlList(origin, "SELECT CliCont_Id FROM CliCont;")))
            if (line.rfind("CLICONT_ID", 0) == 0) ids.push_back(line.substr(line.find_last_of(' ') + 1));
        return ids;
    }

private:
    QByteArray FOldUser, FOldPassword;
};

TEST_F(ServerSecondReading, TheRefusedRowIsFoundByItsKeyAndNoOtherIsExcused) {
    const std::string origin = server->Name(SampleOnServer(*server, "reordenada.fdb"));
    const std::vector<std::string> first = ContactIds(origin);
    ASSERT_EQ(first.size(), 9u);
    ASSERT_EQ(first.back(), "12") << "the orphan contact, the one refused, is the last the copy reads";
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(dir.File("convertido.rv10db"))});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    std::vector<std::string> second;
    w.Run().AntesDaConferencia = [&](const std::string&) {
        try {
            testdb::Isql(origin, "CREATE TABLE Ordem (CliCont_Id INTEGER NOT NULL, Cli_Id INTEGER NOT NULL, CliCont_Nome "
                                 "VARCHAR(60) NOT NULL, CliCont_Fone VARCHAR(20), CliCont_Email VARCHAR(80));\n"
                                 "INSERT INTO Ordem SELECT * FROM CliCont;\nDELETE FROM CliCont;\n"
                                 "INSERT INTO CliCont SELECT * FROM Ordem ORDER BY CliCont_Id DESC;\nCOMMIT;\n"
                                 "DROP TABLE Ordem;\n");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        second = ContactIds(origin);
    };
    w.Run().sair = true;
    w.show();
    w.btnConv->click();

    // Read by place, the refused row's place would now excuse contact 1, and
    // contact 12 would be named as absent.
    ASSERT_EQ(second.size(), 9u);
    ASSERT_EQ(second.front(), "12");
    ASSERT_EQ(second.back(), "1");
    const QStringList log = w.LogLines();
    ASSERT_TRUE(log.contains(QString::fromUtf8("Conferência"))) << log.join("\n").toStdString();
    for (const QString& line : log) EXPECT_FALSE(line.startsWith("EConferencia")) << line.toStdString();
    const auto& tallies = w.Run().Conta.Tallies();
    const auto contacts = std::find_if(tallies.begin(), tallies.end(), [](const TTableTally& t) { return t.table == "CliCont"; });
    ASSERT_NE(contacts, tallies.end());
    EXPECT_EQ(contacts->refused, 1);
    EXPECT_EQ(contacts->destination, 8);
    EXPECT_EQ(contacts->verified, 8);
    EXPECT_EQ(contacts->differing + contacts->missing, 0);
    EXPECT_EQ(w.Run().Diferencas(), 0);
}

}  // namespace
