// Two accounts on one machine, with no FIREBIRD_LOCK set: root converts, then
// an ordinary account; both at the same time; and one account twice on the
// same database, where a second process is refused before it makes anything
// ("aberto por outro programa") instead of both writing to one file.
#include <gtest/gtest.h>

#include <filesystem>

#include "Account.h"
#include "Shell.h"

namespace fs = std::filesystem;
using namespace desktop;

namespace {

class Accounts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!IsRoot()) GTEST_SKIP() << "needs root, to start the program as root and as the account " << kOrdinary;
        ASSERT_EQ(Installed().status, 0) << Installed().output;
    }

    // A home and a copy of the installed sample for `user`.
    Launch Prepare(const std::string& user, const std::string& name) {
        const std::string home = dir.File(name);
        GiveTo(home, user);
        const std::string origin = home + "/origem.fdb";
        fs::copy_file(Installed().AppDir() + "/DB/Exemplo_Ravelmont.fdb", origin);
        GiveTo(home, user);
        return {user, home, {origin, home + "/destino.rv10db", "-auto", "-sair"}, {}};
    }

    // Converted like the sample: every row but the one orphan contact, no access failure.
    static void ExpectConverted(const Launch& run, const Outcome& o) {
        SCOPED_TRACE(run.user.empty() ? "root" : run.user);
        EXPECT_FALSE(o.crashed);
        EXPECT_EQ(o.code, 2) << o.out << o.err;
        EXPECT_EQ(o.out.find("-902"), std::string::npos) << o.out;
        EXPECT_EQ(o.out.find("Permission denied"), std::string::npos) << o.out;
        const std::string& origin = run.args[0];
        const std::string& destination = run.args[1];
        ASSERT_TRUE(fs::exists(destination));
        for (const char* table : {"Cli", "Prod", "Nutr", "Form", "RelProdNutr", "RelFormProd"})
            EXPECT_EQ(Rows(destination, table), Rows(origin, table)) << table;
        EXPECT_EQ(Rows(destination, "CliCont"), Rows(origin, "CliCont") - 1);
    }

    OpenDir dir;
};

TEST_F(Accounts, RootConvertsThenAnOrdinaryAccountConverts) {
    const Launch root = Prepare("", "root");
    const Outcome first = RunProgram(Session(Installed().Program(), root));
    ExpectConverted(root, first);

    const Launch other = Prepare(kOrdinary, "outro");
    const Outcome second = RunProgram(Session(Installed().Program(), other));
    ExpectConverted(other, second);
    // Each account kept its locks in a folder of its own.
    EXPECT_TRUE(fs::is_directory(root.home + "/.cache/ConvCalvorinde/firebird-lock"));
    EXPECT_TRUE(fs::is_directory(other.home + "/.cache/ConvCalvorinde/firebird-lock"));
}

TEST_F(Accounts, RootAndAnOrdinaryAccountConvertAtTheSameTime) {
    const Launch root = Prepare("", "root");
    const Launch other = Prepare(kOrdinary, "outro");
    // One of them under $XDG_RUNTIME_DIR, the other in its cache folder.
    const std::string runtime = dir.File("run-outro");
    GiveTo(runtime, kOrdinary);
    fs::permissions(runtime, fs::perms::owner_all);
    Launch otherWithRuntime = other;
    otherWithRuntime.env["XDG_RUNTIME_DIR"] = runtime;

    Started a(Session(Installed().Program(), root));
    Started b(Session(Installed().Program(), otherWithRuntime));
    const Outcome oa = a.Wait();
    const Outcome ob = b.Wait();
    ExpectConverted(root, oa);
    ExpectConverted(other, ob);
    EXPECT_TRUE(fs::is_directory(runtime + "/ConvCalvorinde/firebird-lock"));
}

TEST_F(Accounts, SecondProcessesOfTheSameAccountReadTheOriginTheFirstIsReading) {
    const Launch first = Prepare(kOrdinary, "primeiro");
    // An origin large enough for the first run to hold it a few seconds.
    const std::string origin = first.home + "/grande.fdb";
    int status = -1;
    const std::string gen = testdb::Run(std::string(CONV_GENERATE_ORIGIN) + " 0.1 " + testdb::ShellQuote(origin) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << gen;
    GiveTo(first.home, kOrdinary);
    Launch a = first;
    a.args[0] = origin;
    // The second process: in the same session (the same lock folder), and in
    // another one that has $XDG_RUNTIME_DIR (a lock folder of its own).
    Launch same = a;
    same.args[1] = first.home + "/segundo.rv10db";
    const std::string runtime = dir.File("run-primeiro");
    GiveTo(runtime, kOrdinary);
    fs::permissions(runtime, fs::perms::owner_all);
    Launch otherSession = a;
    otherSession.args[1] = first.home + "/terceiro.rv10db";
    otherSession.env["XDG_RUNTIME_DIR"] = runtime;

    const std::string pristine = testdb::ReadBytes(origin);
    Started runA(Session(Installed().Program(), a));
    ASSERT_TRUE(runA.WaitForOutput("2.2: Clientes")) << "the first run reaches its tables";
    const Outcome seconds[] = {RunProgram(Session(Installed().Program(), same)),
                               RunProgram(Session(Installed().Program(), otherSession))};
    const Outcome oa = runA.Wait();
    EXPECT_TRUE(testdb::ReadBytes(origin) == pristine) << "no reader wrote the origin";

    // A local origin is read from its pages, never opened by the engine: the
    // readers share it, whatever lock folder their engine uses, and each
    // converts it whole.
    for (const Outcome& ob : seconds) {
        EXPECT_FALSE(ob.crashed);
        EXPECT_EQ(ob.code, 0) << ob.out.substr(0, 4000) << ob.err;
    }
    for (const std::string& converted : {same.args[1], otherSession.args[1]})
        for (const char* table : {"Cli", "Prod", "RelFormProdNutr"})
            EXPECT_EQ(Rows(converted, table), Rows(origin, table)) << converted << " " << table;
    EXPECT_TRUE(fs::is_directory(runtime + "/ConvCalvorinde/firebird-lock"));
    // The first converts undisturbed.
    EXPECT_FALSE(oa.crashed);
    EXPECT_EQ(oa.code, 0) << oa.out.substr(0, 4000) << oa.err;
    for (const char* table : {"Cli", "Prod", "RelFormProdNutr"})
        EXPECT_EQ(Rows(a.args[1], table), Rows(origin, table)) << table;
}

}  // namespace
