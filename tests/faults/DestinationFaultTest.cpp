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
                    2, "", nullptr, 0, "O arquivo de destino deve ser um arquivo novo.", Dest::Unchanged},
        // The field reads an existing folder with a delimiter added, and a name
        // without extension gets ".rv10db": the conversion lands in <folder>/.rv10db.
        ProgramCase{"ExistingFolderOfThatName",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        fs::create_directory(f.destination);
                    },
                    0, "", nullptr, 0, "", Dest::Other, false, true,
                    [](const CaseResult& r) {
                        EXPECT_TRUE(fs::is_directory(r.files.destination)) << "the folder stays a folder";
                        const std::string inside = r.files.destination + "/.rv10db";
                        ASSERT_TRUE(Exists(inside));
                        ExpectValid(inside, false);
                        r.rows = ExpectRowsAccounted(r.log, r.originRows, RowCounts(inside));
                    }},
        ProgramCase{"FolderThatDoesNotExist",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        f.destination = f.dir.File("nao/existe/destino.rv10db");
                    },
                    1, "Exception", "não pode ser copiado para destino", 1, "Ocorreram erros", Dest::Absent},
        // A file-size limit stands for a disk that fills up: every write past
        // it must fail and be logged, never end the process.
        ProgramCase{"FillsUpDuringTheCopy",
                    [](CaseFiles& f) {
                        OriginWithManyProducts(f);
                        f.fileLimit = static_cast<long long>(fs::file_size(CONV_STRUCTURE_FDB)) + 256 * 1024;
                    },
                    2, "EReconcileError", "File too large", -1, "Ocorreram erros", Dest::Other, false, true,
                    [](const CaseResult& r) {
                        ExpectValid(r.files.destination, true);
                        const Counts rows = RowCounts(r.files.destination);
                        r.rows = ExpectRowsAccounted(r.log, r.originRows, rows);
                        const Section* prod = r.log.Find("3.3: Produtos");
                        ASSERT_NE(prod, nullptr);
                        EXPECT_GT(rows.at("PROD"), 0) << "the limit came in the middle of the products";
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
