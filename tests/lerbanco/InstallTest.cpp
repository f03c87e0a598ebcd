// LerBanco installed beside the program: its binary in the program's folder,
// a link to it on PATH, runnable by every account, reading a database from
// there.
#include <gtest/gtest.h>

#include <filesystem>

#include "Isql.h"
#include "Program.h"
#include "Shell.h"
#include "TempDir.h"

namespace fs = std::filesystem;

TEST(LerBancoInstalled, BesideTheProgramWithALinkOnPath) {
    testdb::TempDir dir;
    const std::string prefix = dir.File("prefixo");
    int status = -1;
    // A private umask, as some accounts have: the install still opens the tool to every user.
    const std::string out = testdb::Run("umask 077 && " + testdb::ShellQuote(CONV_CMAKE) + " --install " +
                                            testdb::ShellQuote(CONV_BUILD_DIR) + " --prefix " + testdb::ShellQuote(prefix) +
                                            " 2>&1",
                                        &status);
    ASSERT_EQ(status, 0) << out;
    const std::string tool = prefix + "/lib/convcalvorinde/bin/LerBanco";
    ASSERT_TRUE(fs::is_regular_file(tool));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/lib/convcalvorinde/bin/ConvCalvorinde")) << "in the program's folder";
    const fs::perms p = fs::status(tool).permissions();
    EXPECT_NE(p & fs::perms::others_exec, fs::perms::none);
    EXPECT_EQ(p & (fs::perms::others_write | fs::perms::group_write), fs::perms::none);
    ASSERT_TRUE(fs::is_symlink(prefix + "/bin/LerBanco"));
    EXPECT_EQ(fs::canonical(prefix + "/bin/LerBanco"), fs::canonical(tool));

    const std::string db = dir.File("um.fdb");
    testdb::CreateDatabase(db, "CREATE TABLE T (A INTEGER);\nINSERT INTO T VALUES (1);\n");
    testdb::ProgramRun run;
    run.program = prefix + "/bin/LerBanco";
    run.args = {db};
    run.home = dir.File("casa");
    const testdb::Outcome o = testdb::RunProgram(run);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "T\t1\n");
}
