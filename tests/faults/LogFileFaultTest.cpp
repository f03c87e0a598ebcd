// A log file that cannot be saved: the temporary folder missing, or a file in
// its place. In the window, the failure is shown and the window stays open
// with its log; unattended, it goes to standard error and the exit code says so.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

#include <filesystem>

#include "ConvFixture.h"
#include "ProgramCase.h"
#include "lib/Dados.h"
#include "lib/FilenameEdit.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

struct BrokenTemp {
    const char* name;
    bool fileInItsPlace;
};

void PrintTo(const BrokenTemp& c, std::ostream* os) { *os << c.name; }

class LogFolder : public ConvFixture, public ::testing::WithParamInterface<BrokenTemp> {
protected:
    void TearDown() override {
        ConvFixture::TearDown();
        const QString folder = dirTemp.chopped(1);
        if (QFileInfo(folder).isFile()) QFile::remove(folder);
        QDir().mkpath(dirTemp);
    }
};

TEST_P(LogFolder, TheWindowStaysOpenWithItsLog) {
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    // The sample's one orphan contact: a run with an error to tell.
    fs::copy_file(CONV_SAMPLE_FDB, origin);
    const Counts before = RowCounts(origin);
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    w.btnConvClick();
    const QStringList lines = w.LogLines();
    ASSERT_EQ(w.Erro(), 1);
    ASSERT_EQ(boxes.size(), 1u) << "the errors warning";

    const QString folder = dirTemp.chopped(1);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    if (GetParam().fileInItsPlace) {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("nao sou uma pasta");
    }
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].type, Dialogs::TMsgDlgType::Error);
    EXPECT_TRUE(boxes[1].text.startsWith("Cannot create file \"" + w.GetLogFileName() + "\".")) << boxes[1].text.toStdString();
    EXPECT_EQ(w.LogLines(), lines) << "the log is intact";
    EXPECT_EQ(ExitCode, 0) << "the window was not started unattended";
    ExpectNoPassword(boxes[1].text.toStdString(), "the error box");
    ExpectNoPassword(lines.join("\n").toStdString(), "the log view");

    EXPECT_FALSE(w.close()) << "closing again tries the save again";
    EXPECT_EQ(boxes.size(), 3u);
    w.chkLog->setChecked(false);
    EXPECT_TRUE(w.close()) << "without \"Gerar Log\" the window closes";
    EXPECT_EQ(QFileInfo(folder).isFile(), GetParam().fileInItsPlace) << "what stands in the folder's place is left alone";

    const ParsedLog log = ParseLog(Lines(lines));
    const Accounting a = ExpectRowsAccounted(log, before, RowCounts(destination));
    EXPECT_EQ(a.rejected, 1);
    Report(std::string("InProcess") + GetParam().name, "box: Cannot create file", ExitCode, a);
}

INSTANTIATE_TEST_SUITE_P(Temp, LogFolder,
                         ::testing::Values(BrokenTemp{"Missing", false}, BrokenTemp{"AFileInItsPlace", true}),
                         [](const ::testing::TestParamInfo<BrokenTemp>& i) { return std::string(i.param.name); });

class Unattended : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Unattended, TellsTheFailedSaveOnStandardErrorAndInTheExitCode) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    LogFile, Unattended,
    ::testing::Values(
        // HOME under a plain file: the program cannot make its folders at all.
        ProgramCase{"TempFolderMissing",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        WriteBytes(f.dir.File("arquivo"), "");
                        f.home = f.dir.File("arquivo/home");
                    },
                    3, "", nullptr, 0, "Cannot create file", Dest::Converted, false, false},
        ProgramCase{"TempFolderIsAFile",
                    [](CaseFiles& f) {
                        fs::copy_file(CONV_SAMPLE_FDB, f.origin);
                        fs::create_directories(f.home + "/Documents/Calvorinde");
                        WriteBytes(f.home + "/Documents/Calvorinde/temp", "nao sou uma pasta");
                    },
                    3, "EReconcileError", "FK_CLICONT_CLI", 1, "Cannot create file", Dest::Converted, false, false,
                    [](const CaseResult& r) {
                        EXPECT_NE(r.outcome.err.find("Ocorreram erros"), std::string::npos)
                            << "the errors are told before the failed save";
                        EXPECT_EQ(ReadBytes(r.files.home + "/Documents/Calvorinde/temp"), "nao sou uma pasta");
                    }}),
    CaseName());

}  // namespace
