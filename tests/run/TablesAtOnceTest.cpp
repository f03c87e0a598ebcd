// Tables copied at once: the order they may run in is read from the
// destination's catalog, what the run tells keeps the plan's order, and the
// result is the one a table at a time gives (CONV_UM_NUCLEO=1).
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <csignal>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "Isql.h"
#include "RecordingView.h"
#include "Shell.h"
#include "TempDir.h"
#include "dbx/TSQLConnection.h"
#include "run/ConvPlan.h"
#include "run/Conversao.h"
#include "run/TableOrder.h"
#include "run/UdtmConv.h"

namespace fs = std::filesystem;

namespace {

// Structure edits, each a script for a copy of the clean structure.
// A foreign key between two relation tables: RelFormProdNutr waits for RelFormProd.
const char* const kChaveEntreRelacoes =
    "ALTER TABLE RelFormProdNutr ADD CONSTRAINT FK_RelFormProdNutr_RelFormProd "
    "FOREIGN KEY (Form_Id, Prod_Id) REFERENCES RelFormProd (Form_Id, Prod_Id);\nCOMMIT;\n";
// A trigger of one table that updates the rows of another: each nutrient of a
// product in a solution counts itself in the product's row.
const char* const kGatilhoEmOutraTabela =
    "SET TERM ^ ;\n"
    "CREATE TRIGGER RelFormProdNutr_Conta FOR RelFormProdNutr AFTER INSERT AS BEGIN\n"
    "  UPDATE RelFormProd SET RelFormProd_Max = COALESCE(RelFormProd_Max, 0) + 1\n"
    "  WHERE Form_Id = NEW.Form_Id AND Prod_Id = NEW.Prod_Id;\n"
    "END^\nSET TERM ; ^\nCOMMIT;\n";
// Marks, in the order a sequence gives them, when RelFormProd commits and when
// RelFormProdNutr inserts its first row. The marks' table is not the plan's.
const char* const kMarcas =
    "CREATE SEQUENCE Ordem_Marca;\n"
    "CREATE TABLE Marca (N BIGINT, O VARCHAR(40));\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER RelFormProd_Marca FOR RelFormProd AFTER INSERT AS BEGIN\n"
    "  RDB$SET_CONTEXT('USER_TRANSACTION', 'MESA', 'RelFormProd');\n"
    "END^\n"
    "CREATE TRIGGER RelFormProdNutr_Marca FOR RelFormProdNutr BEFORE INSERT AS BEGIN\n"
    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'INICIO') IS NULL) THEN BEGIN\n"
    "    RDB$SET_CONTEXT('USER_TRANSACTION', 'INICIO', '1');\n"
    "    INSERT INTO Marca VALUES (GEN_ID(Ordem_Marca, 1), 'inicio RelFormProdNutr');\n"
    "  END\n"
    "END^\n"
    "CREATE TRIGGER Marca_Commit ON TRANSACTION COMMIT AS BEGIN\n"
    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'MESA') = 'RelFormProd') THEN\n"
    "    INSERT INTO Marca VALUES (GEN_ID(Ordem_Marca, 1), 'commit RelFormProd');\n"
    "END^\nSET TERM ; ^\nCOMMIT;\n";

size_t PlanIndex(const std::string& table) {
    for (size_t i = 0; i < kPlan.size(); ++i)
        if (table == kPlan[i].table) return i;
    return kPlan.size();
}

// What one run told and left, with its times masked.
struct RunResult {
    QStringList log, summary;
    int32_t erros = -1, avisos = -1;
    std::string refused;  // the refused-rows file, times masked
    std::vector<TTableTally> tallies;
    std::string incompleto;
};

class TablesAtOnce : public ::testing::Test {
protected:
    void SetUp() override {
        structure = dir.File("Calvorinde_Limpo.fdb");
        fs::copy_file(CONV_STRUCTURE_FDB, structure);
        destination = dir.File("Convertido.rv10db");
    }
    void TearDown() override { unsetenv("CONV_UM_NUCLEO"); }

    std::string Generated(const std::string& scale) {
        const std::string origin = dir.File("gerada-" + scale + ".fdb");
        if (fs::exists(origin)) return origin;
        int status = -1;
        testdb::Run("ISQL_FB=" + testdb::ShellQuote(ISQL_FB) + " GFIX=" + testdb::ShellQuote(GFIX) + " " +
                        testdb::ShellQuote(CONV_GENERATE_ORIGIN) + " " + scale + " " + testdb::ShellQuote(origin) +
                        " >/dev/null 2>&1",
                    &status);
        EXPECT_EQ(status, 0) << "generate_origin.sh";
        return origin;
    }
    void EditStructure(const std::string& script) {
        const testdb::IsqlOutput out = testdb::IsqlScript(structure, script);
        ASSERT_EQ(out.status, 0) << out.output;
    }

    // One whole run into `destination`, the single-core way or the usual one;
    // `hold` is the run's hook after each batch.
    RunResult Convert(const std::string& origin, bool oneCore,
                      std::function<void(TConversao&, int64_t)> hold = nullptr) {
        if (oneCore)
            setenv("CONV_UM_NUCLEO", "1", 1);
        else
            unsetenv("CONV_UM_NUCLEO");
        fs::remove(destination);
        ExitCode = 0;
        RecordingView view;
        dtmConv = new TdtmConv();
        RunResult r;
        {
            TConversao run(view);
            run.ArqEstrutura = QString::fromStdString(structure);
            run.ArqDestino = QString::fromStdString(destination);
            run.ArqOrigem = QString::fromStdString(origin);
            if (hold) run.AposLote = [&run, hold](int64_t feitas) { hold(run, feitas); };
            EXPECT_TRUE(run.Verificar()) << view.warnings.join("\n").toStdString();
            run.Converter();
            run.FecharLog();
            r.log = Masked(view.Log());
            r.summary = view.summary;
            r.erros = view.erros;
            r.avisos = view.avisos;
            r.tallies = run.Conta.Tallies();
            r.incompleto = run.Incompleto().toStdString();
            QFile f(run.GetRejeitadosFileName());
            if (f.open(QIODevice::ReadOnly))
                r.refused = Masked(QString::fromLatin1(f.readAll()).split('\n')).join('\n').toStdString();
        }
        delete dtmConv;
        dtmConv = nullptr;
        return r;
    }

    testdb::TempDir dir;
    std::string structure, destination;
};

// The catalog binds what the plan's tables need of each other: a foreign key
// added between two relation tables, or a trigger of one that writes the
// other, makes the later one wait for the earlier; nothing else does.
TEST_F(TablesAtOnce, WhichTablesWaitIsReadFromTheCatalog) {
    std::vector<std::string> plan;
    for (const TPlanStep& step : kPlan) plan.push_back(step.table);
    const size_t rfpn = PlanIndex("RelFormProdNutr"), rfp = PlanIndex("RelFormProd");
    const auto waits = [&](const char* edit) {
        const std::string copy = dir.File(std::string("estrutura-") + std::to_string(std::hash<std::string>()(edit)));
        fs::copy_file(CONV_STRUCTURE_FDB, copy);
        if (*edit) {
            const testdb::IsqlOutput out = testdb::IsqlScript(copy, edit);
            EXPECT_EQ(out.status, 0) << out.output;
        }
        dbx::TSQLConnection c;
        c.Params.SetValues("Database", copy);
        c.Params.SetValues("User_Name", "SYSDBA");
        return TablesToWaitFor(c, plan);
    };
    const auto plain = waits("");
    const std::vector<size_t> parents = {PlanIndex("Prod"), PlanIndex("Nutr"), PlanIndex("Form")};
    EXPECT_EQ(plain[rfpn], parents);
    EXPECT_EQ(plain[PlanIndex("Cli")], std::vector<size_t>{PlanIndex("Emp")});
    EXPECT_TRUE(plain[PlanIndex("GrpNutr")].empty());

    const struct {
        const char* name;
        const char* edit;
    } bound[] = {{"a foreign key", kChaveEntreRelacoes}, {"a trigger that updates the other", kGatilhoEmOutraTabela}};
    for (const auto& b : bound) {
        const auto w = waits(b.edit);
        std::vector<size_t> expected = parents;
        expected.push_back(rfp);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(w[rfpn], expected) << b.name;
        EXPECT_EQ(w[rfp], plain[rfp]) << b.name << ": the earlier table waits for nothing more";
    }
}

// The same origin and structure give the same log, counters, summary,
// refused rows and destination rows with one core and with two.
TEST_F(TablesAtOnce, GiveWhatOneTableAtATimeGives) {
    const struct {
        const char* name;
        const char* scale;
        const char* edit;
    } cases[] = {
        {"a generated origin", "0.05", ""},
        {"a trigger of one table updating rows of another", "0.01", kGatilhoEmOutraTabela},
        {"a foreign key between two relation tables", "0.01", kChaveEntreRelacoes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(structure);
        fs::copy_file(CONV_STRUCTURE_FDB, structure);
        if (*c.edit) EditStructure(c.edit);
        const std::string origin = Generated(c.scale);

        const RunResult one = Convert(origin, true);
        const std::string first = dir.File("um-nucleo.rv10db");
        fs::remove(first);
        fs::rename(destination, first);
        const RunResult two = Convert(origin, false);

        EXPECT_EQ(two.log.join("\n").toStdString(), one.log.join("\n").toStdString());
        EXPECT_EQ(two.summary, one.summary);
        EXPECT_EQ(two.erros, one.erros);
        EXPECT_EQ(two.avisos, one.avisos);
        EXPECT_EQ(two.refused, one.refused);
        ASSERT_TRUE(fs::exists(destination));
        // Row by row, by key: the file made one table at a time against the other.
        int status = -1;
        const std::string out = testdb::Run(testdb::ShellQuote(LERBANCO) + " --comparar " + testdb::ShellQuote(first) +
                                                " " + testdb::ShellQuote(destination) + " 2>&1",
                                            &status);
        EXPECT_EQ(status, 0) << out;
    }
}

// With a foreign key between them, RelFormProdNutr inserts its first row only
// after RelFormProd has committed.
TEST_F(TablesAtOnce, ATableBoundToAnotherStartsAfterItsCommit) {
    EditStructure(kChaveEntreRelacoes);
    EditStructure(kMarcas);
    const RunResult r = Convert(Generated("0.01"), false);
    EXPECT_EQ(r.erros, 0) << r.log.join("\n").toStdString();
    const std::string marks = testdb::IsqlList(destination, "SELECT O FROM Marca ORDER BY N;");
    ASSERT_NE(marks.find("commit RelFormProd"), std::string::npos) << marks;
    ASSERT_NE(marks.find("inicio RelFormProdNutr"), std::string::npos) << marks;
    EXPECT_LT(marks.find("commit RelFormProd"), marks.find("inicio RelFormProdNutr")) << marks;
}

// A stop (here the end-of-program signal, as its reading thread tells it)
// while two tables are being copied: both end at their batch, each says so in
// the summary, and the partial file is kept.
TEST_F(TablesAtOnce, AStopWhileTwoTablesRunStopsBoth) {
    const std::string origin = Generated("0.05");
    std::mutex m;
    std::condition_variable both;
    std::set<std::thread::id> held;
    bool signalled = false;
    const auto hold = [&](TConversao& run, int64_t feitas) {
        if (feitas == 0) return;
        std::unique_lock<std::mutex> lk(m);
        if (signalled) return;
        held.insert(std::this_thread::get_id());
        if (held.size() < 2) {
            // The other table's batch, or none within the time: the test fails below.
            both.wait_for(lk, std::chrono::seconds(30), [&] { return signalled; });
            return;
        }
        std::thread([&run] { run.SinalRecebido(SIGINT); }).join();
        signalled = true;
        both.notify_all();
    };
    const RunResult r = Convert(origin, false, hold);
    ASSERT_TRUE(signalled) << "two tables were never copied at once";

    EXPECT_TRUE(r.log.contains(QString::fromUtf8("Recebido o sinal SIGINT (Ctrl-C): a conversão para após a linha atual")))
        << r.log.join("\n").toStdString();
    EXPECT_TRUE(r.log.contains(QString::fromUtf8("EParar: \"Conversão interrompida pelo sinal SIGINT (Ctrl-C).\" ")))
        << r.log.join("\n").toStdString();
    int interrupted = 0;
    for (const TTableTally& t : r.tallies) {
        if (t.state != TTableState::Interrupted) continue;
        ++interrupted;
        EXPECT_EQ(t.read % 50, 0) << t.table << " ends on a whole batch";
        EXPECT_EQ(t.destination, t.read) << t.table;
        bool told = false;
        for (const QString& line : r.summary)
            told = told || (line.startsWith(QString::fromStdString(t.table) + " ") && line.contains("interrompida"));
        EXPECT_TRUE(told) << t.table << "\n" << r.summary.join("\n").toStdString();
    }
    EXPECT_EQ(interrupted, 2) << r.summary.join("\n").toStdString();
    EXPECT_FALSE(fs::exists(destination));
    ASSERT_FALSE(r.incompleto.empty());
    EXPECT_TRUE(fs::exists(r.incompleto));
}

}  // namespace
