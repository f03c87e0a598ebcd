// LerBanco on the files of the old engines (ODS 10.1 to 11.2) in the
// project's test data: its listing and every table's CSV, as a process, equal
// to the engine's rows of the twin that the old engine's own backup restores
// into this engine's structure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCsv.h"
#include "Program.h"
#include "Shell.h"
#include "TempDir.h"

namespace {

using testdb::ShellQuote;

struct OldFile {
    const char* name;
    const char* ods;  // for the case's name only
};

// The name in test listings, not the struct's bytes.
void PrintTo(const OldFile& f, std::ostream* os) { *os << f.name; }

class LerBancoOldFiles : public ::testing::TestWithParam<OldFile> {
protected:
    testdb::Outcome Run(const std::vector<std::string>& args) {
        testdb::ProgramRun run;
        run.program = LERBANCO;
        run.args = args;
        run.home = dir.File("casa");
        testdb::Outcome o = testdb::RunProgram(run);
        EXPECT_TRUE(o.finished && !o.crashed) << o.err;
        return o;
    }
    testdb::TempDir dir;
};

TEST_P(LerBancoOldFiles, ListingAndEveryTableAsTheRestoredTwinGivesThem) {
    const std::string data = std::string(OLD_FILES) + "/" + GetParam().name;
    const std::string file = dir.File("velho.fdb"), backup = dir.File("velho.fbk"), twin = dir.File("gemeo.fdb");
    int status = 0;
    testdb::Run("gzip -dc " + ShellQuote(data + ".fdb.gz") + " > " + ShellQuote(file) + " && gzip -dc " +
                    ShellQuote(data + ".fbk.gz") + " > " + ShellQuote(backup),
                &status);
    ASSERT_EQ(status, 0);
    const std::string restore =
        testdb::Run(ShellQuote(GBAK) + " -c -user SYSDBA " + ShellQuote(backup) + " " + ShellQuote(twin) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << restore;

    // LerBanco reads the old file before anything else opens anything.
    const testdb::Outcome listing = Run({file});
    std::vector<std::pair<std::string, testdb::Outcome>> tables;
    testdb::EngineCsv engine(twin);
    for (const std::string& t : engine.Tables()) tables.emplace_back(t, Run({file, "\"" + t + "\""}));

    std::string expectedListing;
    for (const std::string& t : engine.Tables()) expectedListing += t + "\t" + std::to_string(engine.Count(t)) + "\n";
    EXPECT_EQ(listing.code, 0) << listing.err;
    EXPECT_EQ(listing.out, expectedListing);
    ASSERT_FALSE(tables.empty());
    for (const auto& [t, o] : tables) {
        EXPECT_EQ(o.code, 0) << t << ": " << o.err;
        const std::string expected = engine.Csv(t);
        EXPECT_TRUE(o.out == expected) << t << ": the CSVs differ (" << o.out.size() << " bytes from LerBanco, "
                                       << expected.size() << " from the engine)";
    }
}

INSTANTIATE_TEST_SUITE_P(Ods, LerBancoOldFiles,
                         ::testing::Values(OldFile{"exemplo", "11_2"}, OldFile{"dialeto1", "11_2_dialeto1"},
                                           OldFile{"historia-8192", "11_2_historia"},
                                           OldFile{"historia-fb21-4096", "11_1"},
                                           OldFile{"historia-fb20-2048", "11_0"},
                                           OldFile{"historia-fb15-1024", "10_1"}),
                         [](const ::testing::TestParamInfo<OldFile>& i) { return std::string(i.param.ods); });

}  // namespace
