// Without a display: the window refuses in one Portuguese line and a
// documented exit code; "-auto -sair" converts offscreen by itself (the
// conversions of the other cases of this suite run with no display at all).
#include <gtest/gtest.h>

#include <filesystem>

#include "Account.h"

namespace fs = std::filesystem;
using namespace desktop;

namespace {

TEST(NoDisplay, TheWindowSaysItNeedsOneAndEndsWithCodeFour) {
    OpenDir dir;
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"no parameters", {}},
        {"files and -auto", {dir.File("o.fdb"), dir.File("d.rv10db"), "-auto"}},
        {"-sair in the place of a file", {"-sair"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = RunProgram(Session(testdb::BuiltProgram(), {"", dir.File("casa"), c.args, {}}));
        EXPECT_FALSE(o.crashed) << "no abort";
        EXPECT_EQ(o.code, 4) << o.out << o.err;
        EXPECT_NE(o.err.find("a janela precisa de uma tela"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("-auto -sair"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(fs::exists(dir.File("d.rv10db")));
    }
}

TEST(NoDisplay, TheUsersOwnPlatformChoiceIsHonoured) {
    OpenDir dir;
    // The platform the user named is used as it is: the usage text, then a
    // run on an origin that does not exist, ended by itself.
    const Outcome o = RunProgram(Session(testdb::BuiltProgram(),
                                         {"", dir.File("casa"), {dir.File("o.fdb"), dir.File("d.rv10db"), "-?", "-auto", "-sair"},
                                          {{"QT_QPA_PLATFORM", "offscreen"}}},
                                         120000));
    EXPECT_FALSE(o.crashed);
    EXPECT_EQ(o.code, 2) << o.out << o.err;
    EXPECT_NE(o.err.find("Executar automaticamente"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("precisa de uma tela"), std::string::npos) << o.err;
}

}  // namespace
