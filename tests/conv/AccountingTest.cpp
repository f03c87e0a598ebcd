// The run's accounting on small origins with rows refused in several ways: the
// summary's numbers against the engine's own counts of both databases, the
// file of refused rows replayed by the engine's tool into a copy of the
// destination, and a stop in the middle of a table.
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "ConvFixture.h"
#include "OneCore.h"
#include "Shell.h"
#include "lib/FilenameEdit.h"

namespace fs = std::filesystem;

namespace {

struct Numbers {
    long long origin = -1, destination = -1, refused = -1, lost = -1, verified = -1;
    std::string rest;  // words after the numbers, or in their place
};

// The lines after "Resumo", by table, with "." taken out of the numbers.
std::map<std::string, Numbers> Summary(const QStringList& log) {
    std::map<std::string, Numbers> out;
    qsizetype at = -1;
    for (qsizetype i = 0; i < log.size() && at < 0; ++i)
        if (log[i].startsWith("Resumo")) at = i;
    if (at < 0) return out;
    // As many numbers as the heading has columns: "conferidas" once the verification ran.
    const int columns = std::min(5, int(log[at].split(' ', Qt::SkipEmptyParts).size()) - 1);
    for (qsizetype i = at + 1; i < log.size(); ++i) {
        std::istringstream in(log[i].toStdString());
        std::string name;
        in >> name;
        Numbers n;
        long long* cells[] = {&n.origin, &n.destination, &n.refused, &n.lost, &n.verified};
        std::string w;
        int k = 0;
        while (k < columns && in >> w) {
            std::string digits;
            for (char c : w)
                if (c != '.') digits += c;
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
                n.rest = w;
                break;
            }
            *cells[k++] = std::stoll(digits);
        }
        std::string more;
        std::getline(in, more);
        n.rest += more;
        out[name] = n;
    }
    return out;
}

long long Count(const std::string& db, const std::string& table) {
    return std::stoll(testdb::IsqlValue(db, "SELECT COUNT(*) FROM " + table));
}

const char* kTables[] = {"Emp", "Cli", "Forn", "GrpNutr", "GrpProd", "Usr", "CliCont", "Prod", "Nutr",
                         "IcpGrpProd", "Form", "RelCliProd", "RelProdNutr", "RelFormNutr", "RelFormProd",
                         "RelFormProdNutr"};

class Accounting : public ConvFixture {
protected:
    // The sample (its one orphan contact refused by the foreign key) and more:
    // a login that clashes with another (unique key), a new group whose name is too
    // long for its required column (refused at post), a nutrient's decimals that are no
    // number (a value lost, the row kept).
    std::string MakeOrigin() {
        const std::string origin = CopyOfSample();
        testdb::Isql(origin,
                     "INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nome, Usr_Ativo) VALUES (7, 'ines', 'In\xC3\xAAs Segunda', 'T');\n"
                     "ALTER TABLE GrpProd ALTER GrpProd_Nome TYPE VARCHAR(80);\n"
                     "ALTER TABLE Nutr ALTER Nutr_Casas TYPE VARCHAR(10);\n"
                     "COMMIT;\n"
                     "INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) "
                     "VALUES (99, 'Um nome de grupo de produtos longo demais para o destino');\n"
                     "UPDATE Nutr SET Nutr_Casas = 'dois' WHERE Nutr_Id = 2;\n");
        return origin;
    }
    void Run(const std::string& origin, std::string structure = {}) {
        if (structure.empty()) structure = CopyOfStructure();
        destination = dir.File("Convertido.rv10db");
        TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
        w.edtEstr->SetFileName(QString::fromStdString(structure));
        w.show();
        Lockstep(w);
        w.btnConvClick();
    }
    std::string destination;
};

TEST_F(Accounting, EveryNumberOfTheSummaryMatchesBothDatabases) {
    const std::string origin = MakeOrigin();
    Run(origin);
    const QStringList log = frmMain->LogLines();
    const std::map<std::string, Numbers> summary = Summary(log);
    const QString refusedFile = frmMain->Run().GetRejeitadosFileName();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith("\rLinhas rejeitadas: " + refusedFile)) << boxes[0].text.toStdString();
    Disconnect();

    const std::map<std::string, long long> refused = {{"Usr", 1}, {"CliCont", 1}, {"GrpProd", 1}};
    const std::map<std::string, long long> lost = {{"Nutr", 1}};
    long long totals[4] = {};
    for (const char* t : kTables) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(summary.count(t));
        const Numbers& n = summary.at(t);
        EXPECT_EQ(n.origin, Count(origin, t));
        EXPECT_EQ(n.destination, Count(destination, t));
        EXPECT_EQ(n.refused, refused.count(t) ? refused.at(t) : 0);
        EXPECT_EQ(n.lost, lost.count(t) ? lost.at(t) : 0);
        EXPECT_EQ(n.origin, n.destination + n.refused);
        // Refused rows and a lost value are no difference: every row that arrived is conferida.
        EXPECT_EQ(n.verified, n.destination);
        EXPECT_EQ(n.rest, "");
        totals[0] += n.origin, totals[1] += n.destination, totals[2] += n.refused, totals[3] += n.lost;
    }
    EXPECT_EQ(summary.at("RelCliProdNutr").rest, "não existe na origem");
    EXPECT_EQ(summary.at("Total").origin, totals[0]);
    EXPECT_EQ(summary.at("Total").destination, totals[1]);
    EXPECT_EQ(summary.at("Total").refused, 3);
    EXPECT_EQ(summary.at("Total").lost, 1);
    EXPECT_EQ(log.filter("ELinhasPerdidas").size(), 0) << "no row went missing";
    // The row kept its other values; the lost one is null.
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT COALESCE(Nutr_Casas, -1) FROM Nutr WHERE Nutr_Id = 2"), "-1");

    // The file: a header for this run, each refused row with its reason, the lost value with its key.
    const std::string file = testdb::ReadBytes(refusedFile.toStdString());
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.find("-- Destino: " + destination + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("isql-fb -ch WIN1252 -i "), std::string::npos);
    EXPECT_EQ(file.find("CONNECT"), std::string::npos);
    EXPECT_EQ(file.find("PASSWORD '"), std::string::npos);
    EXPECT_EQ(file.find("-pas"), std::string::npos);
    EXPECT_NE(file.find("FK_CLICONT_CLI"), std::string::npos);
    EXPECT_NE(file.find("INSERT INTO Usr (USR_ID, USR_LOGIN, USR_NOME, USR_ATIVO) VALUES (7, 'ines', 'In\xEAs Segunda', 'T');"),
              std::string::npos) << "texts in Windows-1252, as the origin holds them";
    EXPECT_NE(file.find("-- Valor perdido: Nutr [NUTR_ID = 2] coluna NUTR_CASAS, valor da origem 'dois'"), std::string::npos)
        << file;
    EXPECT_EQ(file.find('\n'), file.find("\r\n") + 1) << "CR LF line ends";

    // Replayed into a copy of the destination after the missing parent is added:
    // no syntax error; the contact goes in, the other two are refused again.
    const std::string copy = dir.File("copia.rv10db");
    fs::copy_file(destination, copy);
    testdb::Isql(copy, "INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome, Cli_Prods_Moeda) VALUES (14, 1, 'Cliente recuperado', 0);");
    const std::string out = testdb::IsqlFile(copy, refusedFile.toStdString(), "WIN1252", /*bail=*/false).output;
    EXPECT_EQ(out.find("SQLSTATE = 42000"), std::string::npos) << out;
    EXPECT_EQ(out.find("Token unknown"), std::string::npos) << out;
    EXPECT_NE(out.find("USR_LOGIN"), std::string::npos) << "the clash is still a clash\n" << out;
    EXPECT_EQ(Count(copy, "CliCont"), Count(origin, "CliCont"));
    EXPECT_EQ(testdb::IsqlValue(copy, "SELECT CliCont_Nome FROM CliCont WHERE CliCont_Id = 12"),
              testdb::IsqlValue(origin, "SELECT CliCont_Nome FROM CliCont WHERE CliCont_Id = 12"));
}

TEST_F(Accounting, ALaterRunThatRefusesNothingRemovesTheOlderFile) {
    Run(MakeOrigin());
    const QString file = frmMain->Run().GetRejeitadosFileName();
    ASSERT_TRUE(QFileInfo::exists(file));
    Disconnect();
    // The sample without its orphan contact converts without a refusal.
    const std::string clean = dir.File("limpa.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, clean);
    testdb::Isql(clean, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
    fs::remove(dir.File("Convertido.rv10db"));
    boxes.clear();
    Run(clean);
    EXPECT_EQ(frmMain->Run().Erro(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(boxes.empty());
}

// A destination that drops rows it accepted (a trigger deletes them after the
// insert): no refusal, no note, and the count after the commit tells.
TEST_F(Accounting, RowsThatVanishWithoutANoteAreAnError) {
    const std::string structure = CopyOfStructure();
    testdb::Isql(structure, "SET TERM ^;\nCREATE TRIGGER Sumir AFTER INSERT ON IcpGrpProd AS BEGIN "
                            "IF (MOD(NEW.GrpProd_Id1, 2) = 0) THEN DELETE FROM IcpGrpProd "
                            "WHERE GrpProd_Id1 = NEW.GrpProd_Id1 AND GrpProd_Id2 = NEW.GrpProd_Id2; END^\nSET TERM ;^");
    const std::string origin = CopyOfSample();
    Run(origin, structure);
    const QStringList log = frmMain->LogLines();
    const std::map<std::string, Numbers> summary = Summary(log);
    Disconnect();
    const long long o = Count(origin, "IcpGrpProd"), d = Count(destination, "IcpGrpProd");
    ASSERT_LT(d, o) << "the trigger dropped rows";
    const Numbers& n = summary.at("IcpGrpProd");
    EXPECT_EQ(n.origin, o);
    EXPECT_EQ(n.destination, d);
    EXPECT_EQ(n.refused, 0);
    const QStringList lost = log.filter("ELinhasPerdidas");
    ASSERT_EQ(lost.size(), 1) << log.join("\n").toStdString();
    EXPECT_EQ(lost[0], QString("ELinhasPerdidas: \"IcpGrpProd: %1 linhas lidas da origem, %2 no destino e 0 rejeitadas; "
                               "%3 linhas sem registro\" ")
                           .arg(o)
                           .arg(d)
                           .arg(o - d));
    const qsizetype task = log.indexOf("3.5: Incompatibilidades entre Grupos de Produtos");
    EXPECT_EQ(log.indexOf(lost[0]), task + 1) << "told in the table's own task";
    // The verification names each row gone by its key; the rows there are conferidas.
    const QStringList gone = log.filter(QRegularExpression("^EConferencia: \"IcpGrpProd \\[GRPPROD_ID1 = [0-9]+, "
                                                           "GRPPROD_ID2 = [0-9]+\\]: linha da origem que não está no "
                                                           "destino\" $"));
    EXPECT_EQ(gone.size(), o - d) << log.join("\n").toStdString();
    EXPECT_EQ(n.verified, d);
    EXPECT_EQ(frmMain->Run().Erro(), 2 + (o - d)) << "the orphan contact, the rows gone, and each of them named";
}

// The title during a run shows the share of rows done, rising, and the plain
// title comes back at the end.
TEST_F(Accounting, TheTitleShowsTheShareDoneDuringTheRun) {
    QStringList titles;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (frmMain && (titles.isEmpty() || titles.last() != frmMain->windowTitle())) titles << frmMain->windowTitle();
    });
    watcher.start(0);
    const std::string origin = MakeOrigin();
    const std::string structure = CopyOfStructure();
    destination = dir.File("Convertido.rv10db");
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(structure));
    const QString plain = w.windowTitle();
    w.show();
    Lockstep(w);
    w.btnConvClick();
    watcher.stop();
    EXPECT_EQ(w.windowTitle(), plain);
    const QRegularExpression share("^ConvCalvorinde: (\\d+)%( \\((menos de 1 min|cerca de \\d+ (h|min)( \\d+ min)?) restante\\))?$");
    int last = -1, seen = 0;
    for (const QString& t : titles) {
        const QRegularExpressionMatch m = share.match(t);
        if (!m.hasMatch()) continue;
        ++seen;
        EXPECT_GE(m.captured(1).toInt(), last) << t.toStdString();
        last = m.captured(1).toInt();
    }
    EXPECT_GE(seen, 2) << titles.join(" | ").toStdString();
    EXPECT_GT(last, 0);
    EXPECT_LE(last, 100);
}

TEST_F(Accounting, AStopInTheMiddleOfATableIsSummedUpAsInterrupted) {
    // The task and its progress shown are of the table being copied: no other beside it.
    const testdb::OneCore oneCore;
    int asked = 0;
    onConfirm = [&] { ++asked; };
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (frmMain && frmMain->lblTarefa->text() == QString::fromUtf8("5.1: Nutrientes do Alimento na Solução") &&
            frmMain->pbReg->value() >= 50 && frmMain->btnParar->isEnabled() && !asked)
            frmMain->btnParar->click();
    });
    clicker.start(0);
    const std::string origin = MakeOrigin();
    Run(origin);
    clicker.stop();
    ASSERT_EQ(asked, 1);
    const std::map<std::string, Numbers> summary = Summary(frmMain->LogLines());
    Disconnect();
    // A stopped run keeps its database under the incomplete name.
    const std::string kept = destination + ".incompleto";
    const Numbers& n = summary.at("RelFormProdNutr");
    EXPECT_EQ(n.origin, Count(origin, "RelFormProdNutr"));
    EXPECT_EQ(n.destination, Count(kept, "RelFormProdNutr"));
    EXPECT_GT(n.destination, 0);
    EXPECT_LT(n.destination, n.origin);
    EXPECT_EQ(n.refused, 0);
    EXPECT_GE(n.destination, 50) << "stopped after its first batch";
    EXPECT_EQ(n.rest, "  interrompida após " + std::to_string(n.destination) + " linhas lidas");
    // The tables before it are whole; the summary still counts them.
    EXPECT_EQ(summary.at("RelFormProd").destination, Count(kept, "RelFormProd"));
    EXPECT_EQ(summary.at("Usr").refused, 1);
    EXPECT_EQ(summary.at("Total").destination, [&] {
        long long d = 0;
        for (const char* t : kTables) d += Count(kept, t);
        return d;
    }());
}

}  // namespace
