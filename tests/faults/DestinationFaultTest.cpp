// Destinations that cannot take the conversion, or stop taking it part-way.
#include <filesystem>

#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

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
                    1, "Exception", "não pode ser copiado para destino", 1, "Ocorreram erros", Dest::Absent}),
    CaseName());

}  // namespace
