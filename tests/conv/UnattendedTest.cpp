// The real program, started unattended ("-auto -sair"): its exit code, its
// standard output and error, and the log file it leaves.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Isql.h"
#include "Program.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// The program with "-auto -SAIR" (any case will do), in a home of its own under dir.
testdb::Outcome Convert(const testdb::TempDir& dir, const std::string& origin, const std::string& destination) {
    testdb::ProgramRun run;
    run.args = {origin, destination, "-auto", "-SAIR"};
    run.home = dir.File("home");
    testdb::Outcome o = testdb::RunProgram(run);
    EXPECT_TRUE(o.finished && !o.crashed) << o.out << o.err;
    return o;
}

TEST(Unattended, ExitCodesTellHowTheRunEnded) {
    testdb::TempDir dir;
    const std::string sample = dir.File("origem.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, sample);

    // The sample holds one orphan contact: one error.
    testdb::Outcome o = Convert(dir, sample, dir.File("a.rv10db"));
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.out.find("\n3.2: Contatos do Cliente\nEReconcileError: "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Concluído"), std::string::npos);
    EXPECT_NE(o.err.find("Ocorreram erros durante a conversão."), std::string::npos) << o.err;
    ASSERT_TRUE(o.log.has_value()) << "the log is saved";
    EXPECT_NE(o.log->find("Conclu\xED" "do\r\n"), std::string::npos) << "the log is saved, in Windows-1252";
    EXPECT_TRUE(fs::exists(dir.File("a.rv10db")));

    // Without it, no error.
    testdb::Isql(sample, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
    o = Convert(dir, sample, dir.File("b.rv10db"));
    EXPECT_EQ(o.code, 0) << o.out << o.err;

    // A destination that exists is refused and left alone.
    o = Convert(dir, sample, dir.File("b.rv10db"));
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("O arquivo de destino deve ser um arquivo novo."), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("Iniciado em"), std::string::npos);

    // A destination folder that does not exist: refused before anything is made.
    o = Convert(dir, sample, dir.File("nao/existe/c.rv10db"));
    EXPECT_EQ(o.code, 2) << o.out << o.err;
    EXPECT_NE(o.err.find("A pasta do arquivo de destino \"" + dir.File("nao/existe") + "\" não existe."),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out.find("Iniciado em"), std::string::npos) << o.out;
}


// Every file the dynamic linker wrote its trace to (LD_DEBUG_OUTPUT adds the process id).
std::string LinkerTrace(const std::string& folder) {
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

std::string MaskTimes(const std::string& text) {
    static const QRegularExpression stamp(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d|\d\d:\d\d:\d\d)");
    return QString::fromStdString(text).replace(stamp, "T").toStdString();
}

TEST(Unattended, WithoutADisplayNoWindowAndNoPlatformPluginAndTheSameOutput) {
    struct Case {
        const char* name;
        bool bare;             // only PATH and the home, as a scheduled job has
        std::string platform;  // QT_QPA_PLATFORM
        bool window;           // the window and its platform plugin are expected
    };
    const Case cases[] = {
        {"no display at all", true, "", false},
        {"the offscreen platform", false, "offscreen", false},
        {"a platform the user chose", false, "minimal", true},
    };
    testdb::TempDir dir;
    const std::string sample = dir.File("origem.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, sample);
    std::string firstOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string trace = dir.File(std::string("ld-") + c.name);
        fs::create_directories(trace);
        testdb::ProgramRun run;
        run.args = {sample, dir.File(std::string(c.name) + ".rv10db"), "-auto", "-sair"};
        run.home = dir.File("home");
        run.bare = c.bare;
        run.env = {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", trace + "/ld"}};
        if (!c.platform.empty()) run.env["QT_QPA_PLATFORM"] = c.platform;
        const testdb::Outcome o = testdb::RunProgram(run);
        ASSERT_TRUE(o.finished && !o.crashed) << o.out << o.err;
        EXPECT_EQ(o.code, 2) << "the sample's orphan contact\n" << o.err;
        EXPECT_NE(o.out.find("Concluído"), std::string::npos) << o.out;

        const std::string loaded = LinkerTrace(trace);
        // The trace covers the run: the embedded engine was loaded for it.
        EXPECT_NE(loaded.find("libEngine"), std::string::npos) << "no engine in the linker's trace";
        EXPECT_EQ(loaded.find("/platforms/libq") != std::string::npos, c.window);
        EXPECT_EQ(loaded.find("libqoffscreen") != std::string::npos, false);

        // With or without a window, standard output is the same, times aside.
        const std::string out = MaskTimes(o.out);
        if (firstOut.empty())
            firstOut = out;
        else
            EXPECT_EQ(out, firstOut);
    }
}

}  // namespace
