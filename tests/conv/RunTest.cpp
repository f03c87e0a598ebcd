// Whole conversions through the window: the sample origin, and runs that fail or stop.
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "ConvFixture.h"
#include "OneCore.h"
#include "Shell.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/FilenameEdit.h"
#include <QLabel>
#include "lib/NBitBtn.h"

namespace fs = std::filesystem;

namespace {

const char* kTables[] = {"Emp", "Cli", "Forn", "GrpNutr", "GrpProd", "Usr", "CliCont", "Prod", "Nutr",
                         "IcpGrpProd", "Form", "RelCliProd", "RelProdNutr", "RelFormNutr", "RelFormProd",
                         "RelFormProdNutr"};

// The columns both schemas have, per table, with the key first for ordering.
std::string CommonColumns(const std::string& table) {
    if (table == "Cli") return "Cli_Id, Emp_Id, Cli_Nome, Cli_Email, Cli_Fone, Cli_DtCad";
    if (table == "Prod") return "Prod_Id, GrpProd_Id, Forn_Id, Prod_Nome, Prod_Preco, Prod_MS, Prod_Obs, Prod_DtAlt";
    if (table == "RelFormProd") return "Form_Id, Prod_Id, RelFormProd_Min, RelFormProd_Max, RelFormProd_Qtd";
    // A null value is left out of the insert, so the column's default fills it.
    if (table == "Usr") return "Usr_Id, Usr_Login, Usr_Nome, COALESCE(Usr_Ativo, 'T') Usr_Ativo";
    if (table == "Form") return "Form_Id, Cli_Id, Form_Nome, Form_Custo, Form_Data, Form_Obs";
    return "*";
}

std::string OrderBy(const std::string& table) {
    if (table == "RelFormProdNutr") return "1, 2, 3";
    if (table.rfind("Rel", 0) == 0 || table == "IcpGrpProd") return "1, 2";
    return "1";
}

class Run : public ConvFixture {
protected:
    void Start(const std::string& structure, const std::string& origin) {
        destination = dir.File("Convertido.rv10db");
        TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
        w.edtEstr->SetFileName(QString::fromStdString(structure));
        w.show();
        Lockstep(w);
        w.btnConvClick();
    }
    int Lines(const QString& prefix) const {
        int n = 0;
        for (const QString& l : frmMain->LogLines()) n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    std::string destination;
};

TEST_F(Run, TheSampleOriginConvertsWithOneRejectedContact) {
    const std::string origin = CopyOfSample();
    Start(CopyOfStructure(), origin);
    TfrmMain& w = *frmMain;

    const QStringList expected = {
#include "sample_run.log.inc"
    };
    EXPECT_EQ(MaskedLog().join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_EQ(w.Run().Erro(), 1);
    EXPECT_EQ(w.Run().Aviso(), 1);
    EXPECT_EQ(w.pbTabela->value(), 21);
    EXPECT_FALSE(w.Run().Convertendo);
    EXPECT_TRUE(w.Run().Iniciado);
    EXPECT_FALSE(dtmConv->sqlConnOrigem.Connected());
    EXPECT_FALSE(dtmConv->sqlConnDestino.Connected());
    ASSERT_EQ(boxes.size(), 1u) << "the errors warning";
    EXPECT_EQ(boxes[0].type, Dialogs::TMsgDlgType::Warning);
    EXPECT_TRUE(boxes[0].text.contains(w.Run().GetLogFileName()));

    // Checked from outside: every origin row is there with equal values, but the orphan contact.
    for (const char* t : kTables) {
        const std::string cols = CommonColumns(t);
        std::string where = std::string(t) == "CliCont" ? " WHERE Cli_Id IN (SELECT Cli_Id FROM Cli)" : "";
        if (std::string(t) == "CliCont") {
            // The orphan is judged against the origin's own clients.
            EXPECT_EQ(testdb::IsqlValue(origin, "SELECT COUNT(*) FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli)"),
                      "1");
        }
        const std::string sql = "SELECT " + cols + " FROM " + t + where + " ORDER BY " + OrderBy(t);
        const std::string o = IsqlList(origin, sql), d = IsqlList(destination, sql);
        EXPECT_EQ(o, d) << t;
        EXPECT_GT(o.size(), 10u) << t;
    }
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM CliCont"),
              std::to_string(std::stoi(testdb::IsqlValue(origin, "SELECT COUNT(*) FROM CliCont")) - 1));

    // The hooks' fills.
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM Cli WHERE Cli_Prods_Moeda <> 0"), "0");
    EXPECT_EQ(testdb::IsqlValue(origin, "SELECT CAST(LIST(Form_Id || ':' || COALESCE(Form_Prods_Moeda, 0)) AS VARCHAR(8000)) FROM "
                                        "(SELECT * FROM Form ORDER BY Form_Id)"),
              testdb::IsqlValue(destination, "SELECT CAST(LIST(Form_Id || ':' || Form_Prods_Moeda) AS VARCHAR(8000)) FROM "
                                             "(SELECT * FROM Form ORDER BY Form_Id)"));
    EXPECT_EQ(testdb::IsqlValue(origin, "SELECT CAST(LIST(COALESCE(NULLIF(RelFormProd_RestrFixa, ''), 'F'), '') AS VARCHAR(8000)) FROM "
                                        "(SELECT * FROM RelFormProd ORDER BY 1, 2)"),
              testdb::IsqlValue(destination, "SELECT CAST(LIST(RelFormProd_RestrFixa, '') AS VARCHAR(8000)) FROM "
                                             "(SELECT * FROM RelFormProd ORDER BY 1, 2)"));
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM RelFormProd WHERE RelFormProd_SolInt <> 'T'"), "0");

    // Each generator stands at its table's highest key.
    for (const char* t : {"Emp", "Cli", "Forn", "GrpNutr", "GrpProd", "Usr", "CliCont", "Prod", "Nutr", "Form"}) {
        const std::string t_ = t;
        EXPECT_EQ(testdb::IsqlValue(destination, "SELECT GEN_ID(Gen_" + t_ + ", 0) FROM RDB$DATABASE"),
                  testdb::IsqlValue(destination, "SELECT MAX(" + t_ + "_Id) FROM " + t_))
            << t;
    }
    const testdb::IsqlOutput validation = testdb::Validate(destination);
    EXPECT_EQ(validation.status, 0) << validation.output;
    EXPECT_EQ(validation.output, "");
}

// The copy itself failing (the check before the run refuses a structure file
// that is missing; a full disk still fails here): the run proper, unchecked.
TEST_F(Run, AStructureFileThatCannotBeCopiedEndsTheRunWithExitCode1) {
    destination = dir.File("Convertido.rv10db");
    TfrmMain& w = Window({QString::fromStdString(CopyOfSample()), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(dir.File("nao-existe.fdb")));
    w.show();
    w.Converter();
    const QStringList expected = {
        "Iniciado em DD/MM/YYYY hh:nn:ss",
        "",
        "1: Copiar arquivo de estrutura",
        "Exception: \"Arquivo de estrutura \"" + QString::fromStdString(dir.File("nao-existe.fdb")) +
            "\" não pode ser copiado para destino \"" + QString::fromStdString(destination) +
            QString::fromUtf8("\": o arquivo ou a pasta não existe\" "),
        "Terminado em DD/MM/YYYY hh:nn:ss",
        "Tempo transcorrido: hh:mm:ss",
        "",
        "Resumo                origem    destino rejeitadas   perdidos",
    };
    QStringList summary = MaskedLog().mid(expected.size() - 1);
    summary.removeFirst();
    // Every table of the plan says in words that it was not reached.
    ASSERT_EQ(summary.size(), 18);
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(summary[i].endsWith(QString::fromUtf8("não copiada: a conversão terminou antes"))) << summary[i].toStdString();
    EXPECT_EQ(summary[17].simplified(), "Total 0 0 0 0");
    EXPECT_EQ(MaskedLog().mid(0, expected.size()).join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_EQ(ExitCode, 1);
    EXPECT_EQ(frmMain->Run().Erro(), 1);
    EXPECT_EQ(frmMain->pbTabela->value(), 1);
    EXPECT_FALSE(fs::exists(destination));
}

// Another program takes the destination's name during the run: it is not
// replaced, and the converted file stays under its working name, told.
TEST_F(Run, ADestinationThatAppearsDuringTheRunIsNotReplaced) {
    const std::string origin = CopyOfSample();
    destination = dir.File("Convertido.rv10db");
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    QTimer intruder;
    QObject::connect(&intruder, &QTimer::timeout, [&] {
        // Once the run holds its working name: the run is under way on its own thread.
        if (fs::exists(destination + ".convertendo") && !fs::exists(destination))
            std::ofstream(destination) << "de outro programa";
    });
    intruder.start(0);
    w.Converter();
    intruder.stop();
    EXPECT_EQ(testdb::ReadBytes(destination), "de outro programa");
    const std::string working = destination + ".convertendo";
    EXPECT_EQ(Lines("Exception: \"O banco convertido não recebeu o nome do destino \"" + QString::fromStdString(destination)), 1);
    EXPECT_TRUE(frmMain->LogLines().contains("Concluído"));
    Disconnect();
    EXPECT_EQ(testdb::IsqlValue(working, "SELECT COUNT(*) FROM Prod"), testdb::IsqlValue(origin, "SELECT COUNT(*) FROM Prod"));
}

// The last task failing is a run that did not reach its end: the copied
// database is kept as incomplete, and the destination's name stays free.
TEST_F(Run, AFailingOtmIxKeepsTheDatabaseAsIncomplete) {
    struct Case {
        const char* name;
        const char* breakIt;
        int warnings;  // the sample's missing table, plus a name the database does not define
    };
    const Case cases[] = {
        {"dropped", "DROP PROCEDURE OTM_IX;", 2},
        {"failing", "SET TERM ^; ALTER PROCEDURE OTM_IX AS DECLARE VARIABLE x INTEGER; BEGIN x = 1 / 0; END^ SET TERM ;^", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string structure = CopyOfStructure();
        testdb::Isql(structure, c.breakIt);
        fs::remove(dir.File("Convertido.rv10db.incompleto"));
        const std::string origin = CopyOfSample();
        Start(structure, origin);
        const QStringList log = frmMain->LogLines();
        EXPECT_FALSE(log.contains("Concluído"));
        EXPECT_TRUE(log.contains("Otimizar Banco de Dados"));
        EXPECT_EQ(frmMain->pbTabela->value(), 19);
        EXPECT_EQ(frmMain->Run().Aviso(), c.warnings);
        const std::string incomplete = destination + ".incompleto";
        EXPECT_EQ(Lines(QString::fromStdString("Exception: \"Conversão incompleta: o banco parcial ficou em \"" + incomplete)), 1);
        Disconnect();
        EXPECT_FALSE(fs::exists(destination));
        EXPECT_FALSE(fs::exists(destination + ".convertendo"));
        EXPECT_EQ(testdb::IsqlValue(incomplete, "SELECT COUNT(*) FROM Prod"), testdb::IsqlValue(origin, "SELECT COUNT(*) FROM Prod"));
    }
}

TEST_F(Run, ASolutionCurrencyDeclaredIntegerSkipsTheSolutionsAndGoesOn) {
    const std::string structure = CopyOfStructure();
    testdb::Isql(structure, "ALTER TABLE Form ALTER Form_Prods_Moeda TYPE INTEGER;");
    Start(structure, CopyOfSample());
    const QStringList log = frmMain->LogLines();
    const int at = static_cast<int>(log.indexOf("4.1: Soluções"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[at + 1], "EInvalidCast: \"Invalid class typecast\" ");
    EXPECT_EQ(log[at + 2], "") << "the generator reset runs and writes nothing";
    EXPECT_EQ(log[at + 3], "4.2: RelCliProd");
    EXPECT_TRUE(log.contains("Concluído"));
    Disconnect();
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COUNT(*) FROM Form"), "0");
}

TEST_F(Run, AStopConfirmedDuringProductsKeepsTheRowsReadAndEndsTheRun) {
    const testdb::OneCore oneCore;  // no table beside Products
    int asked = 0;
    onConfirm = [&] { ++asked; };
    // The window answers the stop button only where the copier processes messages.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (frmMain && frmMain->lblTarefa->text() == "3.3: Produtos" && frmMain->btnParar->isEnabled() && !asked)
            frmMain->btnParar->click();
    });
    clicker.start(0);
    Start(CopyOfStructure(), CopyOfSample());
    clicker.stop();
    EXPECT_EQ(asked, 1);
    const QStringList log = frmMain->LogLines();
    const int at = static_cast<int>(log.indexOf("3.3: Produtos"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[at + 1], "EParar: \"Conversão interrompida pelo usuário.\" ");
    const std::string incomplete = destination + ".incompleto";
    EXPECT_EQ(log[at + 2].toStdString(), "Exception: \"Conversão incompleta: o banco parcial ficou em \"" + incomplete +
                                             "\"; o destino \"" + destination + "\" não foi criado\" ");
    EXPECT_TRUE(log[at + 3].startsWith("Terminado em ")) << "no later task, no generator reset of Prod";
    // The stop takes effect after the row being copied when it was confirmed;
    // every row read up to there is committed.
    const QString label = frmMain->lblReg->text();
    ASSERT_TRUE(label.startsWith("Registro: ") && label.endsWith("/51")) << label.toStdString();
    const int read = label.mid(10).section('/', 0, 0).toInt();
    EXPECT_GE(read, 1);
    EXPECT_LT(read, 51);
    EXPECT_FALSE(frmMain->Run().Parar);
    EXPECT_FALSE(frmMain->btnParar->isEnabled());
    Disconnect();
    EXPECT_FALSE(fs::exists(destination)) << "a stopped run leaves the destination's name free";
    EXPECT_FALSE(fs::exists(destination + ".convertendo"));
    EXPECT_EQ(testdb::IsqlValue(incomplete, "SELECT COUNT(*) FROM Prod"), std::to_string(read));
    EXPECT_EQ(testdb::IsqlValue(incomplete, "SELECT GEN_ID(Gen_Prod, 0) FROM RDB$DATABASE"), "0");
}

// A database's write settings: forced writes, then space reserve, each 1 or 0.
const char* const kWriteSettings = "SELECT MON$FORCED_WRITES || MON$RESERVE_SPACE FROM MON$DATABASE";

// The destination's write settings while the program holds it, read through an
// attachment of this process (another process may not open the file then).
std::string WriteSettings(const std::string& file) {
    dbx::TSQLConnection c;
    c.Params.SetValues("Database", file);
    c.Params.SetValues("User_Name", "SYSDBA");
    dbx::TSQLQuery q;
    q.SQLConnection = &c;
    q.SetSQL(kWriteSettings);
    q.Open();
    const std::string v = q.Fields(0)->AsString();
    q.Close();
    c.Close();
    return v;
}

// The copy runs with the destination's forced writes and space reserve off; at
// the end, whole or stopped, the file has both on again, as the structure file had.
TEST_F(Run, TheDestinationIsInBulkWriteModeDuringTheCopyAndNormalAfterIt) {
    // The task shown is the table being copied: no other beside it.
    const testdb::OneCore oneCore;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped during the products" : "whole run");
        std::string during;
        int asked = 0;
        onConfirm = [&] { ++asked; };
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!frmMain || frmMain->lblTarefa->text() != "3.3: Produtos") return;
            if (during.empty()) during = WriteSettings(destination + ".convertendo");
            if (stop && frmMain->btnParar->isEnabled() && !asked) frmMain->btnParar->click();
        });
        watcher.start(0);
        ASSERT_EQ(testdb::IsqlValue(CopyOfStructure(), kWriteSettings), "11");
        fs::remove(dir.File("Convertido.rv10db"));
        fs::remove(dir.File("Convertido.rv10db.incompleto"));
        Start(CopyOfStructure(), CopyOfSample());
        watcher.stop();
        EXPECT_EQ(during, "00");
        EXPECT_EQ(asked, stop ? 1 : 0);
        EXPECT_EQ(frmMain->LogLines().contains("Concluído"), !stop);
        Disconnect();
        EXPECT_EQ(testdb::IsqlValue(stop ? destination + ".incompleto" : destination, kWriteSettings), "11");
    }
}

TEST_F(Run, AStopAnsweredNoLetsTheRunGoOn) {
    answerYes = false;
    int asked = 0;
    onConfirm = [&] { ++asked; };
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (frmMain && frmMain->btnParar->isEnabled() && !asked) frmMain->btnParar->click();
    });
    clicker.start(0);
    Start(CopyOfStructure(), CopyOfSample());
    clicker.stop();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frmMain->LogLines().contains("Concluído"));
    EXPECT_EQ(frmMain->Run().Erro(), 1) << "only the orphan contact";
}

TEST_F(Run, AutoWithAnExistingDestinationWarnsAndDoesNotRun) {
    const std::string existing = dir.File("existe.rv10db");
    { std::ofstream(existing) << "x"; }
    TfrmMain& w = Window({QString::fromStdString(CopyOfSample()), QString::fromStdString(existing), "-auto"});
    w.show();
    for (int i = 0; i < 20 && boxes.empty(); ++i) QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "O arquivo de destino deve ser um arquivo novo.");
    EXPECT_TRUE(w.LogLines().join("").isEmpty());
    EXPECT_TRUE(w.btnConv->isEnabled());
    EXPECT_FALSE(w.Run().Iniciado);
}

}  // namespace
