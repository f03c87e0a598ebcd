// File names and origin column names that hold quotes and SQL text are only
// names; the administrator password shows nowhere, whatever fails.
#include <QCheckBox>

#include <filesystem>

#include "ConvFixture.h"
#include "ProgramCase.h"
#include "lib/Dados.h"
#include "lib/FilenameEdit.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

// Each name case runs through RunCase and passes only with exit code 0 and a converted, validated
// destination.
class Names : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Names, AreUsedOnlyAsNames) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Sql, Names,
    ::testing::Values(
        ProgramCase{"QuoteAndSqlInTheOriginName",
                    [](CaseFiles& f) {
                        // A quote, semicolons and SQL in the origin's file name; a DELETE run from
                        // it would leave Emp's origin rows unaccounted for in the destination.
                        f.origin = f.dir.File("o'; DELETE FROM Emp; COMMIT; --.fdb");
                        // The sample is copied after the name is set, so the file exists under
                        // that name.
                        CopyCleanSample(f.origin);
                    },
                    0, "", nullptr, 0, "", Dest::Converted},
        ProgramCase{"QuoteAndSqlInTheDestinationName",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        // Only the name is set; the program makes the file, and its rows must
                        // match the origin's.
                        f.destination = f.dir.File("d'); DROP TABLE Cli; --.rv10db");
                    },
                    0, "", nullptr, 0, "", Dest::Converted},
        // Origin columns are matched by name to the destination's and never
        // written into a statement; these match nothing and are left behind.
        ProgramCase{"QuoteAndSqlInOriginColumnNames",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        // The doubled quote is an escaped quote inside a quoted identifier. The
                        // columns are committed before the UPDATE gives Emp's rows a value in one
                        // of them.
                        Isql(f.origin,
                                     "ALTER TABLE Emp ADD \"X'); DELETE FROM Emp; --\" VARCHAR(10);\n"
                                     "ALTER TABLE Cli ADD \"Cli_Nome\"\"; DROP TABLE Cli\" VARCHAR(10);\n"
                                     "COMMIT;\n"
                                     "UPDATE Emp SET \"X'); DELETE FROM Emp; --\" = 'x';\n");
                    },
                    0, "", nullptr, 0, "", Dest::Converted}),
    CaseName());

// The engine gets the suite's password; nothing the window shows or saves holds it.
TEST_F(ConvFixture, ThePasswordShowsNowhereWhateverFails) {
    // The runs work on a copy, so the sample file itself is not touched.
    const std::string sample = dir.File("amostra.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, sample);
    // Random bytes serve both the origin and the structure that are no database; the one-byte file
    // is a destination that exists already.
    WriteBytes(dir.File("lixo.fdb"), RandomBytes(100000));
    WriteBytes(dir.File("existe.rv10db"), "x");
    // Each case has its own destination, d1 to d5, so a file left by one case does not make the
    // next one's destination exist.
    const struct {
        const char* name;
        std::string origin, destination, structure;
    } cases[] = {
        {"origin missing", dir.File("nao-existe.fdb"), dir.File("d1.rv10db"), CopyOfStructure()},
        {"origin no database", dir.File("lixo.fdb"), dir.File("d2.rv10db"), CopyOfStructure()},
        {"structure missing", sample, dir.File("d3.rv10db"), dir.File("sem-estrutura.fdb")},
        {"structure no database", sample, dir.File("d4.rv10db"), dir.File("lixo.fdb")},
        {"destination exists", sample, dir.File("existe.rv10db"), CopyOfStructure()},
        {"a row refused", sample, dir.File("d5.rv10db"), CopyOfStructure()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the message boxes of this case are checked.
        boxes.clear();
        TfrmMain& w = Window({QString::fromStdString(c.origin), QString::fromStdString(c.destination)});
        EXPECT_EQ(dtmConv->sqlConnOrigem.Params.Values("Password"), kPassword) << "the runs use the suite's password";
        EXPECT_EQ(dtmConv->sqlConnDestino.Params.Values("Password"), kPassword);
        w.edtEstr->SetFileName(QString::fromStdString(c.structure));
        w.show();
        w.btnConvClick();
        // A failure may show as an error counted in the run or as a message box; at least one of
        // them must appear.
        EXPECT_GT(w.Run().Erro() + static_cast<int>(boxes.size()), 0) << "something failed and was told";
        ExpectNoPassword(w.LogLines().join("\n").toStdString(), "the log view");
        for (const auto& b : boxes) ExpectNoPassword(b.text.toStdString(), "a message box");
        // The window must accept closing before its log file is read.
        ASSERT_TRUE(w.close());
        ExpectNoPassword(ReadBytes(w.Run().GetLogFileName().toStdString()), "the log file");
    }
}

}  // namespace
