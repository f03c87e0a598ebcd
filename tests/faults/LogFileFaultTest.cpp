// A log or refused-rows file that cannot be made or written where it belongs:
// the per-user temporary folder missing, read-only, full, or a file in its
// place. The log goes to the next place that takes it (the destination's
// folder, then the system's temporary folder), the warning names the file, the
// reason and where it went, and the final message names the file that holds
// the log. When no place takes it, unattended, the exit code says so.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

#include <filesystem>

#include "ConvFixture.h"
#include "ProgramCase.h"
#include "SmallDisk.h"
#include "lib/Dados.h"
#include "lib/FilenameEdit.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

std::string TempOf(const std::string& home) { return home + "/Documents/Calvorinde/temp"; }

struct BrokenTemp {
    const char* name;
    bool fileInItsPlace;
    const char* reason;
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

// The window, its run done, closes after its temporary folder went away: the
// log it held there moves to the destination's folder, and the box says so.
TEST_P(LogFolder, TheLogMovesToTheDestinationsFolderWhenTheWindowCloses) {
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    // The sample's one orphan contact: a run with an error to tell.
    fs::copy_file(CONV_SAMPLE_FDB, origin);
    const Counts before = RowCounts(origin);
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    w.btnConvClick();
    ASSERT_EQ(w.Run().Erro(), 1);
    ASSERT_EQ(boxes.size(), 1u) << "the errors warning";
    const QString first = w.Run().GetLogFileName();
    ASSERT_EQ(first, dirTemp + "ConvCalvorinde.log");

    const QString folder = dirTemp.chopped(1);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    if (GetParam().fileInItsPlace) {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("nao sou uma pasta");
    }
    EXPECT_TRUE(w.close());
    const QString moved = QString::fromStdString(dir.File("ConvCalvorinde.log"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].type, Dialogs::TMsgDlgType::Warning);
    EXPECT_EQ(boxes[1].text, QString::fromUtf8("O arquivo de log \"%1\" não pode ser gravado: %2. O log desta conversão "
                                               "está em \"%3\".")
                                 .arg(first, QString::fromUtf8(GetParam().reason), moved));
    EXPECT_EQ(w.Run().GetLogFileName(), moved);
    EXPECT_EQ(ExitCode, 0) << "the window was not started unattended";
    const QStringList lines = w.LogLines();
    EXPECT_EQ(ReadBytes(moved.toStdString()), AsLogFile(lines.join("\n").toStdString() + "\n"))
        << "the whole log, and the warning that says where it went";
    EXPECT_EQ(QFileInfo(folder).isFile(), GetParam().fileInItsPlace) << "what stands in the folder's place is left alone";
    ExpectNoPassword(boxes[1].text.toStdString(), "the warning");

    const ParsedLog log = ParseLog(Lines(lines));
    const Accounting a = ExpectRowsAccounted(log, before, RowCounts(destination));
    EXPECT_EQ(a.rejected, 1);
    Report(std::string("InProcess") + GetParam().name, "box: " + boxes[1].text.left(40).toStdString(), ExitCode, a);
}

INSTANTIATE_TEST_SUITE_P(Temp, LogFolder,
                         ::testing::Values(BrokenTemp{"Missing", false, "a pasta não existe"},
                                           BrokenTemp{"AFileInItsPlace", true, "um arquivo ocupa o lugar da pasta"}),
                         [](const ::testing::TestParamInfo<BrokenTemp>& i) { return std::string(i.param.name); });

// Where the log of an unattended run goes when its folder fails.
enum class Onde { Destino, TempDoSistema, Nenhum };

struct LogCase {
    const char* name;
    bool mounts;       // needs a file system of its own
    int orphans;       // contacts without a client, refused one by one (a longer log)
    std::function<void(CaseFiles&)> prepare;  // after the origin and TMPDIR are set
    const char* reason;  // why the per-user folder failed
    Onde where;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class Unattended : public ::testing::TestWithParam<LogCase> {};

TEST_P(Unattended, TellsTheFailedPlaceAndSavesTheLogInTheNextOne) {
    const LogCase& c = GetParam();
    std::string why;
    if (c.mounts && !CanMount(&why))
        GTEST_SKIP() << "needs a small file system of its own and cannot mount one (" << why
                     << "); a file-size limit would fail the destination database first";
    std::string where, systemTemp;
    const ProgramCase pc{
        c.name,
        [&](CaseFiles& f) {
            fs::copy_file(CONV_SAMPLE_FDB, f.origin);
            if (c.orphans > 0) AddOrphanContacts(f.origin, c.orphans);
            systemTemp = f.dir.File("tmp");
            fs::create_directories(systemTemp);
            f.env["TMPDIR"] = systemTemp;
            c.prepare(f);
            where = c.where == Onde::Destino ? f.dir.File("ConvCalvorinde.log")
                    : c.where == Onde::TempDoSistema ? systemTemp + "/ConvCalvorinde.log"
                                                     : "";
        },
        c.where == Onde::Nenhum ? 3 : 2,
        "EReconcileError",
        "FK_CLICONT_CLI",
        1 + c.orphans,
        c.reason,
        Dest::Converted,
        false,
        false,  // nothing in the per-user folder
        [&](const CaseResult& r) {
            const std::string intended = TempOf(r.files.home) + "/ConvCalvorinde.log";
            // One warning for the log: the file, the reason and where the log is.
            const int told = r.log.Count("EArquivoNaoGravado", "O arquivo de log \"" + intended + "\" não pode ser");
            EXPECT_EQ(told, 1) << r.outcome.out;
            EXPECT_NE(r.outcome.err.find("O arquivo de log \"" + intended + "\" não pode ser"), std::string::npos)
                << "standard error says it too\n" << r.outcome.err;
            if (c.where == Onde::Nenhum) {
                EXPECT_EQ(r.log.Count("EArquivoNaoGravado", "Nenhuma pasta pôde receber o log desta conversão."), 1);
                EXPECT_NE(r.outcome.err.find("Arquivo: nenhum (o log não pôde ser gravado)"), std::string::npos)
                    << "the final message names no file\n" << r.outcome.err;
                for (const std::string& place : {r.files.dir.File("ConvCalvorinde.log"), systemTemp + "/ConvCalvorinde.log"})
                    EXPECT_FALSE(fs::is_regular_file(place)) << place;
                return;
            }
            EXPECT_EQ(r.log.Count("EArquivoNaoGravado", "O log desta conversão está em \"" + where + "\"."), 1)
                << r.outcome.out;
            ASSERT_TRUE(Exists(where)) << where;
            EXPECT_EQ(ReadBytes(where), AsLogFile(r.outcome.out)) << "the whole log, in the place it went to";
            EXPECT_NE(r.outcome.err.find("Arquivo: " + where + "\n"), std::string::npos)
                << "the final message names the file that holds the log\n" << r.outcome.err;
            // The refused rows, beside the log wherever it went, every one of them.
            const std::string refused = fs::path(where).replace_filename("ConvCalvorinde_rejeitados.sql").string();
            ASSERT_TRUE(Exists(refused)) << refused;
            int inserts = 0;
            for (const std::string& line : Lines(ReadBytes(refused))) inserts += line.rfind("INSERT INTO CliCont ", 0) == 0;
            EXPECT_EQ(inserts, 1 + c.orphans);
            EXPECT_NE(r.outcome.err.find("Linhas rejeitadas: " + refused), std::string::npos) << r.outcome.err;
        }};
    RunCase(pc);
}

// A tmpfs on the per-user temporary folder, kept until the case's checks are done.
std::shared_ptr<SmallDisk> DiskOnTemp(CaseFiles& f, long sizeKb, bool readOnly) {
    auto disk = std::make_shared<SmallDisk>(TempOf(f.home), sizeKb * 1024LL, readOnly);
    EXPECT_TRUE(disk->Mounted()) << disk->Why();
    f.keep.push_back(disk);
    return disk;
}

void FileInPlaceOfTemp(CaseFiles& f) {
    fs::create_directories(f.home + "/Documents/Calvorinde");
    WriteBytes(TempOf(f.home), "nao sou uma pasta");
}

INSTANTIATE_TEST_SUITE_P(
    LogFile, Unattended,
    ::testing::Values(
        // The home on a read-only disk: the program cannot make its folders at all.
        LogCase{"TempFolderCannotBeMade", true, 0,
                [](CaseFiles& f) {
                    auto disk = std::make_shared<SmallDisk>(f.home, 64 * 1024LL, true);
                    EXPECT_TRUE(disk->Mounted()) << disk->Why();
                    f.keep.push_back(disk);
                },
                "não pode ser criado: a pasta não existe", Onde::Destino},
        LogCase{"AFileInPlaceOfTheTempFolder", false, 0, FileInPlaceOfTemp,
                "não pode ser criado: um arquivo ocupa o lugar da pasta", Onde::Destino},
        LogCase{"TempFolderReadOnly", true, 0, [](CaseFiles& f) { DiskOnTemp(f, 64, true); },
                "não pode ser criado: o disco só permite leitura", Onde::Destino},
        // Full in the middle of the run: 600 refused rows make a log of about
        // 170 KB; one page is free. The partial files leave the full disk.
        LogCase{"TempFolderFull", true, 600,
                [](CaseFiles& f) {
                    const auto disk = DiskOnTemp(f, 64, false);
                    disk->Fill("enchimento", 4096);
                    f.keep.push_back(std::shared_ptr<void>(nullptr, [disk](void*) {
                        EXPECT_EQ(disk->Listing(), "enchimento") << "nothing of the run is left on the full disk";
                    }));
                },
                "não pode ser gravado: o disco está cheio", Onde::Destino},
        // The destination's folder holds a folder of the log's name: the system's temporary folder takes it.
        LogCase{"DestinationFolderFailsToo", false, 0,
                [](CaseFiles& f) {
                    FileInPlaceOfTemp(f);
                    fs::create_directories(f.dir.File("ConvCalvorinde.log"));
                },
                "não pode ser criado: um arquivo ocupa o lugar da pasta", Onde::TempDoSistema},
        LogCase{"NoPlaceAtAll", false, 0,
                [](CaseFiles& f) {
                    FileInPlaceOfTemp(f);
                    fs::create_directories(f.dir.File("ConvCalvorinde.log"));
                    f.env["TMPDIR"] = f.dir.File("nao-existe");
                },
                "não pode ser criado: um arquivo ocupa o lugar da pasta", Onde::Nenhum}),
    CaseName());

}  // namespace
