// Destinations that cannot take the conversion, or stop taking it part-way.
#include <filesystem>

#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

// Products enough to outgrow a file-size limit a little above the structure file.
void OriginWithManyProducts(CaseFiles& f) {
    CopyCleanSample(f.origin);
    testdb::Isql(f.origin,
                 "SET TERM ^;\n"
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 100000; BEGIN\n"
                 "  WHILE (I < 105000) DO BEGIN\n"
                 "    INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Obs) VALUES (:I, 'Produto ' || :I, 'Observação ' || :I);\n"
                 "    I = I + 1;\n"
                 "  END\n"
                 "END^\n"
                 "SET TERM ;^\n");
}

class Destination : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Destination, IsLoggedAndNoRowIsLostUnsaid) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Files, Destination,
    ::testing::Values(
        ProgramCase{"ExistingFile",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        WriteBytes(f.destination, "dados de outro programa");
                    },
                    // Nothing was converted: no log is written over the last run's.
                    2, "", nullptr, 0, "O arquivo de destino deve ser um arquivo novo.", Dest::Unchanged, false,
                    false},
        // A folder is no new file: the structure file cannot be copied there, and
        // nothing is written inside it.
        ProgramCase{"ExistingFolderOfThatName",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        fs::create_directory(f.destination);
                    },
                    1, "Exception", "não pode ser copiado para destino", 1, "Ocorreram erros", Dest::Other, false,
                    true,
                    [](const CaseResult& r) {
                        EXPECT_TRUE(fs::is_directory(r.files.destination)) << "the folder stays a folder";
                        EXPECT_TRUE(fs::is_empty(r.files.destination)) << "nothing was written inside it";
                    }},
        // Refused before anything is made, as a destination that exists.
        ProgramCase{"FolderThatDoesNotExist",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        f.destination = f.dir.File("nao/existe/destino.rv10db");
                    },
                    2, "", nullptr, 0, "A pasta do arquivo de destino", Dest::Absent, false, false,
                    [](const CaseResult& r) {
                        EXPECT_FALSE(r.log.started);
                        EXPECT_FALSE(fs::exists(r.files.dir.File("nao"))) << "no folder was made";
                    }},
        ProgramCase{"FolderIsAFile",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        WriteBytes(f.dir.File("arquivo"), "x");
                        f.destination = f.dir.File("arquivo/destino.rv10db");
                    },
                    2, "", nullptr, 0, "arquivo\" não existe.", Dest::Absent, false, false,
                    [](const CaseResult& r) { EXPECT_FALSE(r.log.started); }},
        // A file-size limit stands for a disk that fills up: every write past
        // it must fail and be logged, never end the process.
        ProgramCase{"FillsUpDuringTheCopy",
                    [](CaseFiles& f) {
                        OriginWithManyProducts(f);
                        // Placed in the products. At some other places the engine
                        // itself leaves one page error besides the orphan-page warnings.
                        f.fileLimit = static_cast<long long>(fs::file_size(CONV_STRUCTURE_FDB)) + 384 * 1024;
                    },
                    2, "EReconcileError", "File too large", -1, "Ocorreram erros", Dest::Other, false, true,
                    [](const CaseResult& r) {
                        // Whether the full disk still let the run reach its end
                        // decides the name the database is kept under.
                        const bool finished = r.log.Find("Concluído") != nullptr;
                        const std::string incomplete = r.files.destination + ".incompleto";
                        const std::string kept = finished ? r.files.destination : incomplete;
                        EXPECT_FALSE(fs::exists(finished ? incomplete : r.files.destination));
                        ExpectValid(kept, true);
                        const Counts rows = RowCounts(kept);
                        r.rows = ExpectRowsAccounted(r.log, r.originRows, rows);
                        // The limit comes in the products: the tables before them are
                        // whole, and the products' own writes fail. (Whether the table's
                        // commit still finds room depends on how the engine fills its pages.)
                        const Section* prod = r.log.Find("3.3: Produtos");
                        ASSERT_NE(prod, nullptr);
                        ASSERT_FALSE(prod->failures.empty());
                        EXPECT_NE(prod->failures.front().message.find("File too large"), std::string::npos);
                        for (const char* whole : {"EMP", "CLI", "FORN", "GRPNUTR", "GRPPROD", "USR", "CLICONT"})
                            EXPECT_EQ(rows.at(whole), r.originRows.at(whole)) << whole;
                        EXPECT_LT(rows.at("PROD"), r.originRows.at("PROD"));
                        EXPECT_TRUE(r.log.ended) << "the run reached its end";
                    }},
        ProgramCase{"LimitBelowTheStructureFile",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        f.fileLimit = static_cast<long long>(fs::file_size(CONV_STRUCTURE_FDB)) / 2;
                    },
                    1, "Exception", "não pode ser copiado para destino", 1, "Ocorreram erros", Dest::Absent}),
    CaseName());

}  // namespace
