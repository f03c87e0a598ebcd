// The structure file, found beside the program as ../DB/Calvorinde_Limpo.fdb:
// the program is copied into a folder of the test's own, with a DB folder
// that lacks the file or holds one that is no database.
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
    fs::copy_file(CONV_PROGRAM, f.program);
    fs::permissions(f.program, fs::perms::owner_all, fs::perm_options::add);
    if (structure) WriteBytes(f.dir.File("app/DB/Calvorinde_Limpo.fdb"), *structure);
    CopyCleanSample(f.origin);
}

class Structure : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Structure, IsLoggedAndNoOriginRowIsTouched) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Files, Structure,
    ::testing::Values(
        ProgramCase{"Missing", [](CaseFiles& f) { Layout(f, nullptr); }, 1, "Exception",
                    "não pode ser copiado para destino", 1, "Ocorreram erros", Dest::Absent},
        // The copy succeeds; each table then fails to open its destination, each
        // generator reset fails twice, and the optimisation ends the run.
        ProgramCase{"NotADatabase", [](CaseFiles& f) { Layout(f, &Garbage()); }, 2, "TDBXError",
                    "is not a valid database", 16 + 2 * 10 + 1, "Ocorreram erros", Dest::Other, false, true,
                    [](const CaseResult& r) {
                        const CaseFiles& f = r.files;
                        const ParsedLog& log = r.log;
                        EXPECT_TRUE(ReadBytes(f.destination) == Garbage()) << "the destination is the structure file's copy";
                        for (const PlanTask& t : Plan()) {
                            if (!t.table || std::string(t.table) == "RelCliProdNutr") continue;
                            const Section* s = log.Find(t.caption);
                            ASSERT_NE(s, nullptr) << t.caption;
                            ASSERT_FALSE(s->failures.empty()) << t.caption;
                            EXPECT_EQ(s->failures.front().cls, "TDBXError") << t.caption;
                            EXPECT_FALSE(s->failures.front().Warning()) << t.caption << " is an error";
                        }
                        EXPECT_EQ(log.Find("Concluído"), nullptr) << "the failed optimisation ends the run";
                    }}),
    CaseName());

}  // namespace
