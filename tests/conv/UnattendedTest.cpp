// The real program, started unattended ("-auto -sair"): its exit code, its
// standard output and error, and the log file it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestDb.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code;
    std::string out, err, log;
};

Outcome Convert(const testdb::TempDir& dir, const std::string& origin, const std::string& destination) {
    const std::string home = dir.File("home");
    fs::create_directories(home);
    const std::string err = dir.File("stderr.txt");
    Outcome o;
    o.out = testdb::Run("HOME=" + testdb::ShellQuote(home) + " QT_QPA_PLATFORM=offscreen " + testdb::ShellQuote(CONV_PROGRAM) + " " +
                            testdb::ShellQuote(origin) + " " + testdb::ShellQuote(destination) + " -auto -SAIR 2>" + testdb::ShellQuote(err),
                        &o.code);
    o.err = testdb::ReadBytes(err);
    o.log = testdb::ReadBytes((fs::path(home) / "Documents/Calvorinde/temp/ConvCalvorinde.log").string());
    return o;
}

TEST(Unattended, ExitCodesTellHowTheRunEnded) {
    testdb::TempDir dir;
    const std::string sample = dir.File("origem.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, sample);

    // The sample holds one orphan contact: one error.
    Outcome o = Convert(dir, sample, dir.File("a.rv10db"));
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.out.find("\n3.2: Contatos do Cliente\nEReconcileError: "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Concluído"), std::string::npos);
    EXPECT_NE(o.err.find("Ocorreram erros durante a conversão."), std::string::npos) << o.err;
    EXPECT_NE(o.log.find("Conclu\xED" "do\r\n"), std::string::npos) << "the log is saved, in Windows-1252";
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

}  // namespace
