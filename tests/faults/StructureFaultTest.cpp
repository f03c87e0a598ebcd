// The structure file, found beside the program as ../DB/Calvorinde_Limpo.fdb:
// the program is copied into a folder of the test's own, with a DB folder
// that lacks the file or holds one that is no database. Either is refused
// before anything is made.
#include <algorithm>
#include <filesystem>

#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

const std::string& Garbage() {
    static const std::string bytes = RandomBytes(300000);
    return bytes;
}

// The program at <dir>/app/bin, its structure folder <dir>/app/DB, holding `structure` unless null.
void Layout(CaseFiles& f, const std::string* structure) {
    fs::create_directories(f.dir.File("app/bin"));
    fs::create_directories(f.dir.File("app/DB"));
    f.program = f.dir.File("app/bin/ConvCalvorinde");
    fs::copy_file(testdb::BuiltProgram(), f.program);
    fs::permissions(f.program, fs::perms::owner_all, fs::perm_options::add);
    if (structure) WriteBytes(f.dir.File("app/DB/Calvorinde_Limpo.fdb"), *structure);
    CopyCleanSample(f.origin);
}

class Structure : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Structure, IsLoggedAndNoOriginRowIsTouched) { RunCase(GetParam()); }

// Refused before the run: one warning, nothing made.
void NothingRan(const CaseResult& r) {
    EXPECT_FALSE(r.log.started) << r.outcome.out;
    int warnings = 0;  // the platform's own notices aside
    for (const std::string& line : Lines(r.outcome.err)) warnings += line.rfind("QStandardPaths:", 0) == 0 ? 0 : 1;
    EXPECT_EQ(warnings, 1) << "one warning: " << r.outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Structure,
    ::testing::Values(
        ProgramCase{"Missing", [](CaseFiles& f) { Layout(f, nullptr); }, 2, "", nullptr, 0,
                    "Calvorinde_Limpo.fdb\" não pode ser aberto: o arquivo não existe.", Dest::Absent, false, false,
                    NothingRan},
        ProgramCase{"NotADatabase", [](CaseFiles& f) { Layout(f, &Garbage()); }, 2, "", nullptr, 0,
                    "O banco de dados de estrutura \"", Dest::Absent, false, false,
                    [](const CaseResult& r) {
                        NothingRan(r);
                        EXPECT_NE(r.outcome.err.find("não pode ser aberto: o arquivo não é um banco de dados Firebird"),
                                  std::string::npos)
                            << r.outcome.err;
                    }}),
    CaseName());

}  // namespace
