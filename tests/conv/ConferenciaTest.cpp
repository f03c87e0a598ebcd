// The verification at the end of a run, through the real window: the sample
// converted with nothing planted, and a difference planted on the engine's
// side or in the file itself, which must be named with the table, the key,
// the column and both values, and make the run one with errors.
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ConvFixture.h"
#include "lib/FilenameEdit.h"
#include "lib/NBitBtn.h"

namespace fs = std::filesystem;

namespace {

// Replaces the one occurrence of `from` in the file by `to` (same length).
void PatchFile(const std::string& file, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << "the value is not on the file's pages as it was written";
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << "the value is on the pages twice";
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(at));
    out.write(to.data(), std::streamsize(to.size()));
}

const char* const kTrigger = "SET TERM ^;\n%s^\nSET TERM ;^\n";

std::string Trigger(const std::string& body) {
    std::string sql = kTrigger;
    sql.replace(sql.find("%s"), 2, body);
    return sql;
}

struct Case {
    const char* name;
    bool orphan;             // the sample's contact whose client is gone stays in the origin (one refused row)
    std::string structure;   // SQL run on the copy of the structure before the run
    std::string patchFrom, patchTo;  // bytes changed in the destination's file before the verification
    const char* table;       // the table the verification must name
    // The verification's error lines expected under its task, in order; an
    // entry ending in "*" matches the lines that begin with it, one or more.
    std::vector<std::string> lines;
    std::vector<std::string> notes;  // its plain lines: the changes the conversion makes on purpose
    int exitCode;
};

class Conferencia : public ConvFixture {};

TEST_F(Conferencia, PlantedDifferencesAreNamedAndNothingElseIs) {
    const std::string win1252Industria = "Ind\xFAstria e Com\xE9rcio";
    // What the conversion changes on purpose in the sample, named in every run.
    const std::string usr = "Usr: USR_ATIVO: nulo na origem, valor padrão da coluna no destino: 1 valor",
                      form = "Form: FORM_PRODS_MOEDA: nulo na origem, 0 no destino (regra da conversão): 3 valores",
                      relFormProd = "RelFormProd: RELFORMPROD_RESTRFIXA: vazio na origem, \"F\" no destino (regra da "
                                    "conversão): 20 valores";
    const Case cases[] = {
        {"the sample: every row conferida, the refused contact no difference", true, "", "", "", "CliCont", {},
         {usr, form, relFormProd}, 2},
        {"a before-insert trigger that changes a column", false,
         Trigger("CREATE TRIGGER Prod_Troca FOR Prod ACTIVE BEFORE INSERT POSITION 5 AS BEGIN "
                 "IF (NEW.Prod_Id = 3) THEN NEW.Prod_Nome = 'Trocado pelo gatilho'; END"),
         "", "", "Prod",
         {"EConferencia: \"Prod [PROD_ID = 3]: PROD_NOME na origem 'Trigo Grão', no destino 'Trocado pelo gatilho'\" "},
         {usr, form, relFormProd}, 2},
        {"an after-insert trigger that deletes rows it was given", false,
         Trigger("CREATE TRIGGER RelFormNutr_Apaga FOR RelFormNutr ACTIVE AFTER INSERT POSITION 0 AS BEGIN "
                 "IF (NEW.Form_Id = 3) THEN DELETE FROM RelFormNutr WHERE Form_Id = 3 AND Nutr_Id = NEW.Nutr_Id; END"),
         "", "", "RelFormNutr",
         {"EConferencia: \"RelFormNutr [FORM_ID = 3, NUTR_ID = *"},
         {usr, form, relFormProd}, 2},
        {"a value changed on the destination's page before the verification", false, "", win1252Industria,
         "Ind\xFAstrio e Com\xE9rcio", "Emp",
         {"EConferencia: \"Emp [EMP_ID = 2]: EMP_NOME na origem 'Rações Conceição Indústria e Comércio S.A.', no "
          "destino 'Rações Conceição Indústrio e Comércio S.A.'\" "},
         {usr, form, relFormProd}, 2},
        // The destination field converts the value to its own type, rounding it
        // into its scale (as the copy's field always has): a documented
        // conversion, named, and no difference.
        {"a price rounded into a column of smaller scale", false,
         "ALTER TABLE Prod DROP Prod_Preco;\nALTER TABLE Prod ADD Prod_Preco NUMERIC(15,2);\n", "", "", "Prod", {},
         {usr, "Prod: PROD_PRECO: arredondado para a escala do destino (2 casas decimais): 13 valores", form,
          relFormProd},
         0},
    };
    // The rounding case's count, from the engine: the sample's prices with more than two decimals.
    ASSERT_EQ(testdb::IsqlValue(CopyOfSample(), "SELECT COUNT(*) FROM Prod WHERE Prod_Preco <> CAST(Prod_Preco AS NUMERIC(15,2))"),
              "13");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string origin = CopyOfSample(), structure = CopyOfStructure();
        if (!c.orphan) testdb::Isql(origin, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
        if (!c.structure.empty()) testdb::Isql(structure, c.structure);
        const std::string destination = dir.File(std::string("Convertido-") + std::to_string(&c - cases) + ".rv10db");
        boxes.clear();
        ExitCode = 0;
        TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
        w.edtEstr->SetFileName(QString::fromStdString(structure));
        if (!c.patchFrom.empty())
            w.Run().AntesDaConferencia = [&](const std::string& file) { PatchFile(file, c.patchFrom, c.patchTo); };
        w.Run().sair = true;
        w.show();
        w.btnConv->click();

        // The verification's task, between the optimisation and the end.
        const QStringList log = w.LogLines();
        const int at = log.indexOf(QString::fromUtf8("Conferência"));
        ASSERT_GE(at, 0) << log.join("\n").toStdString();
        EXPECT_EQ(log[at - 2], "Otimizar Banco de Dados");
        std::vector<std::string> errors, notes;
        for (int i = at + 1; i < log.size() && !log[i].isEmpty(); ++i)
            (log[i].startsWith("EConferencia: ") ? errors : notes).push_back(log[i].toStdString());
        EXPECT_EQ(log[at + 1 + int(errors.size() + notes.size()) + 1], QString::fromUtf8("Concluído"));
        const auto matches = [](const std::vector<std::string>& got, const std::vector<std::string>& want) {
            size_t g = 0;
            for (const std::string& w : want) {
                const bool prefix = !w.empty() && w.back() == '*';
                const std::string head = prefix ? w.substr(0, w.size() - 1) : w;
                if (g >= got.size() || got[g].compare(0, head.size(), head) != 0 || (!prefix && got[g] != w))
                    return false;
                ++g;
                while (prefix && g < got.size() && got[g].compare(0, head.size(), head) == 0) ++g;
            }
            return g == got.size();
        };
        EXPECT_TRUE(matches(errors, c.lines)) << testing::PrintToString(errors);
        EXPECT_TRUE(matches(notes, c.notes)) << testing::PrintToString(notes);

        // Every table's figures add up, and the named table is the one that differs.
        int64_t differing = 0;
        for (const TTableTally& t : w.Run().Conta.Tallies()) {
            if (!t.HasNumbers()) continue;
            EXPECT_EQ(t.verified + t.differing, t.destination) << t.table;
            if (t.table != c.table) {
                EXPECT_EQ(t.differing + t.missing, 0) << t.table;
            }
            differing += t.differing + t.missing;
        }
        EXPECT_EQ(w.Run().Diferencas(), differing);
        EXPECT_EQ(differing > 0, !c.lines.empty());
        EXPECT_EQ(ExitCode, c.exitCode) << log.join("\n").toStdString();
        // The conversion finished: the file has the destination's name, whatever the verification found.
        EXPECT_TRUE(fs::exists(destination));
        ASSERT_EQ(boxes.size(), c.exitCode ? 1u : 0u);
        if (c.exitCode) {
            EXPECT_EQ(boxes[0].text.contains(QString::fromUtf8("Conferência: ")), differing > 0)
                << boxes[0].text.toStdString();
        }
    }
}

// The rows an after-insert trigger deleted are each named, up to twenty, then counted.
TEST_F(Conferencia, AtMostTwentyDifferencesOfATableAreListedThenCounted) {
    const std::string origin = CopyOfSample(), structure = CopyOfStructure();
    testdb::Isql(origin, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
    testdb::Isql(structure, Trigger("CREATE TRIGGER RelProdNutr_Apaga FOR RelProdNutr ACTIVE AFTER INSERT AS BEGIN "
                                    "DELETE FROM RelProdNutr WHERE Prod_Id = NEW.Prod_Id AND Nutr_Id = NEW.Nutr_Id; END"));
    const long long rows = std::stoll(testdb::IsqlValue(origin, "SELECT COUNT(*) FROM RelProdNutr"));
    ASSERT_GT(rows, 21);
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(dir.File("d.rv10db"))});
    w.edtEstr->SetFileName(QString::fromStdString(structure));
    w.show();
    w.btnConvClick();
    QStringList named;
    for (const QString& l : w.LogLines())
        if (l.startsWith("EConferencia: \"RelProdNutr")) named << l;
    ASSERT_EQ(named.size(), 21);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(named[i].endsWith(": linha da origem que não está no destino\" ")) << named[i].toStdString();
    EXPECT_EQ(named[20].toStdString(),
              "EConferencia: \"RelProdNutr: mais " + std::to_string(rows - 20) + " diferenças além das listadas\" ");
    // The first rows named are the first the origin holds.
    EXPECT_TRUE(named[0].contains("[PROD_ID = 1, NUTR_ID = ")) << named[0].toStdString();
    EXPECT_EQ(w.Run().Diferencas(), rows);
}

// "Parar" during the verification stops the verification alone: a warning
// names the table it stopped at, and the conversion ends whole.
TEST_F(Conferencia, AStopDuringTheVerificationEndsOnlyTheVerification) {
    const std::string origin = CopyOfSample();
    testdb::Isql(origin, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
    const std::string destination = dir.File("d.rv10db");
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.Run().AntesDaConferencia = [&w](const std::string&) { w.Run().Parar = true; };
    w.Run().sair = true;
    w.show();
    w.btnConv->click();
    const QStringList log = w.LogLines();
    const int at = log.indexOf(QString::fromUtf8("Conferência"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[at + 1].toStdString(), "EConferencia: \"Conferência interrompida a pedido, na tabela Emp: ela e as "
                                         "tabelas seguintes não foram conferidas\" ");
    EXPECT_EQ(log[at + 3], QString::fromUtf8("Concluído"));
    EXPECT_EQ(w.Run().Erro(), 0);
    EXPECT_EQ(w.Run().Aviso(), 2) << "the table the origin lacks, and the stop";
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(fs::exists(destination));
    for (const TTableTally& t : w.Run().Conta.Tallies()) EXPECT_EQ(t.verified, -1) << t.table;
}

}  // namespace
