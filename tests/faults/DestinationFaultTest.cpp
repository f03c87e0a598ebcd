// Destinations that cannot take the conversion (a disk that fills up under a run: DiskFullTest.cpp).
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
                    1, "Exception", "não pode ser copiado para destino", 1, "Arquivo de estrutura \"", Dest::Other, false,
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
                    [](const CaseResult& r) { EXPECT_FALSE(r.log.started); }}),
    CaseName());

}  // namespace
