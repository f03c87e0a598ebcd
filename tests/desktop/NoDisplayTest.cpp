// Without a display: the window refuses in one Portuguese line and a
// documented exit code; "-auto -sair" converts offscreen by itself (the
// conversions of the other cases of this suite run with no display at all).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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

// A scheduled job's standard error: the program's own lines and nothing of
// Qt's, with no XDG_RUNTIME_DIR (Qt's notice about it came here once).
TEST(NoDisplay, AnUnattendedRunWritesOnlyItsOwnLinesOnStandardError) {
    OpenDir dir;
    const std::string home = dir.File("casa");
    const std::string origin = dir.Copy(CONV_SAMPLE_FDB, "origem.fdb");
    const std::string temp = home + "/Documents/Calvorinde/temp/";
    const struct {
        const char* name;
        std::string origin;
        int code;
        std::string err;  // without the progress lines
    } cases[] = {
        {"the sample, with its refused contact", origin, 2,
         "Ocorreram erros durante a conversão. \n"
         "Envie o relatório de erros para o suporte: suporte@calvorinde.com.br .\n"
         "Arquivo: " + temp + "ConvCalvorinde.log\n"
         "Linhas rejeitadas: " + temp + "ConvCalvorinde_rejeitados.sql\n"},
        {"an origin refused before the run", dir.File("nada.fdb"), 2,
         "O banco de dados de origem \"" + dir.File("nada.fdb") + "\" não pode ser aberto: o arquivo não existe.\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string destination = dir.File("destino" + std::to_string(++n) + ".rv10db");
        const Outcome o = RunProgram(Session(testdb::BuiltProgram(), {"", home, {c.origin, destination, "-auto", "-sair"}, {}}));
        ASSERT_TRUE(o.finished) << o.err;
        EXPECT_EQ(o.code, c.code) << o.out << o.err;
        std::istringstream lines(o.err);
        std::string rest;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Progresso: ", 0) != 0) rest += line + "\n";
        EXPECT_EQ(rest, c.err);
    }
}

}  // namespace
