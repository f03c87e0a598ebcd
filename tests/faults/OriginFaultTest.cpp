// Origin files that cannot be read as they should: the run logs every table's
// failure, ends, and leaves the origin as it found it.
#include <filesystem>

#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

// Every one of the seventeen tables fails at its first use of the origin.
constexpr int kTables = 17;

class Origin : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Origin, IsLoggedAndLeftAsItWas) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Files, Origin,
    ::testing::Values(
        ProgramCase{"Missing", [](CaseFiles& f) { f.origin = f.dir.File("nao-existe.fdb"); }, 2, "TDBXError",
                    "I/O error during \"open\" operation for file", kTables, "Ocorreram erros", Dest::Converted},
        ProgramCase{"Empty", [](CaseFiles& f) { WriteBytes(f.origin, ""); }, 2, "TDBXError",
                    "File size is less than expected", kTables, "Ocorreram erros", Dest::Converted},
        ProgramCase{"NotADatabase", [](CaseFiles& f) { WriteBytes(f.origin, RandomBytes(300000)); }, 2, "TDBXError",
                    "is not a valid database", kTables, "Ocorreram erros", Dest::Converted},
        ProgramCase{"TruncatedToHalf",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        fs::resize_file(f.origin, fs::file_size(f.origin) / 2);
                    },
                    2, "TDBXError", "I/O error during \"read\" operation for file", kTables, "Ocorreram erros",
                    Dest::Converted},
        ProgramCase{"PathWithBlanksAndAccents",
                    [](CaseFiles& f) {
                        fs::create_directories(f.dir.File("Meus Dados Ção"));
                        f.origin = f.dir.File("Meus Dados Ção/Orígem São João ü.fdb");
                        CopyCleanSample(f.origin);
                        fs::create_directories(f.dir.File("Área de Trabalho"));
                        f.destination = f.dir.File("Área de Trabalho/Convertido Ñandú.rv10db");
                    },
                    0, "", nullptr, 0, "", Dest::Converted},
        ProgramCase{"HeldOpenByAnotherProcess", [](CaseFiles& f) { CopyCleanSample(f.origin); }, 2, "TDBXError",
                    "Database already opened with engine instance", kTables, "Ocorreram erros", Dest::Converted,
                    true}),
    CaseName());

}  // namespace
