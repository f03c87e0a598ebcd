// The destination's disk filling up under a run, and the room checked before
// one: on a small disk the test makes (a tmpfs; see SmallDisk.h for the
// fallback), the real program, unattended.
#include <filesystem>

#include "ProgramCase.h"
#include "SmallDisk.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

const long long kKiB = 1024, kMiB = 1024 * 1024;

long long StructureSize() { return static_cast<long long>(fs::file_size(CONV_STRUCTURE_FDB)); }

// The disk a case mounted, if it did.
SmallDisk* MountedDisk(const CaseFiles& f) {
    return f.keep.empty() ? nullptr : static_cast<SmallDisk*>(f.keep.front().get());
}

// The destination on a disk of `bytes`; with no way to mount one, a file-size
// limit of the same size stands in for it.
void OnSmallDisk(CaseFiles& f, long long bytes) {
    if (CanMount()) {
        auto disk = std::make_shared<SmallDisk>(f.dir.File("disco"), bytes);
        ASSERT_TRUE(disk->Mounted());
        f.destination = f.dir.File("disco/destino.rv10db");
        f.keep.push_back(disk);
    } else {
        f.fileLimit = bytes;
    }
}

std::string Folder(const CaseFiles& f) { return fs::path(f.destination).parent_path().string(); }

// The cause as the program words it (without its first letter, a capital at
// the start of a line): a disk that filled up, or a file-size limit reached.
std::string Cause(const CaseFiles& f) {
    return f.fileLimit == 0 ? "disco de \"" + Folder(f) + "\" está cheio"
                            : "arquivo ficou grande demais para o disco de \"" + Folder(f) + "\"";
}

// Products enough to outgrow a disk a little larger than the structure file.
void OriginWithManyProducts(CaseFiles& f) {
    CopyCleanSample(f.origin);
    testdb::Isql(f.origin,
                 "SET TERM ^;\n"
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 100000; BEGIN\n"
                 "  WHILE (I < 105000) DO BEGIN\n"
                 "    INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Obs) VALUES (:I, 'Produto ' || :I, 'Observação ' || :I);\n"
                 "    I = I + 1;\n"
                 "  END\n"
                 "END^\n"
                 "SET TERM ;^\n");
}

// Every solution with a note of half a megabyte: its ten rows, fewer than one batch, all
// reach the destination at the table's end, where its last rows are applied
// and committed.
void OriginWithLargeSolutionNotes(CaseFiles& f) {
    CopyCleanSample(f.origin);
    testdb::Isql(f.origin,
                 "SET TERM ^;\n"
                 "EXECUTE BLOCK AS DECLARE B BLOB SUB_TYPE TEXT = ''; DECLARE I INTEGER = 0; BEGIN\n"
                 "  WHILE (I < 64) DO BEGIN B = B || LPAD('', 8192, 'x'); I = I + 1; END\n"
                 "  UPDATE Form SET Form_Obs = :B;\n"
                 "END^\n"
                 "SET TERM ;^\n");
}

// What every disk-full case ends with: the cause in words, no row refused for
// it, nothing left at the destination's names, and the disk's room given back.
void NothingLeft(const CaseResult& r) {
    const std::string& out = r.outcome.out;
    EXPECT_NE(out.find(Cause(r.files)), std::string::npos) << "the cause, naming the folder:\n" << out;
    EXPECT_EQ(out.find("No space left"), std::string::npos) << "no English text of the engine";
    EXPECT_EQ(out.find("File too large"), std::string::npos) << "no English text of the system";
    EXPECT_EQ(r.log.Rejected(), 0) << "no row is refused for a full disk";
    EXPECT_FALSE(Exists(fs::path(LogFileName(r.files.home)).replace_filename("ConvCalvorinde_rejeitados.sql")))
        << "no file of refused rows";
    const std::string& d = r.files.destination;
    for (const std::string& name : {d, d + ".convertendo", d + ".incompleto"})
        EXPECT_FALSE(Exists(name)) << name;
    if (auto* disk = MountedDisk(r.files)) {
        EXPECT_LT(disk->Used(), 64 * kKiB) << "the partial file's room is given back";
    }
}

// A full disk in the middle of a table: the run stopped there, once.
void StoppedIn(const CaseResult& r, const char* caption, const char* table, const char* tableBefore) {
    NothingLeft(r);
    const Section* s = r.log.Find(caption);
    ASSERT_NE(s, nullptr) << r.outcome.out;
    ASSERT_EQ(s->failures.size(), 2u) << "the cause, then what became of the file:\n" << r.outcome.out;
    EXPECT_EQ(s->failures[0].cls, "EFalhaDestino");
    EXPECT_NE(s->failures[1].message.find("foi apagado, para devolver o espaço ao disco"), std::string::npos);
    EXPECT_EQ(&r.log.sections.back(), s) << "no task after the one the disk filled in";
    EXPECT_NE(r.log.summary.at(table).words.find("interrompida após"), std::string::npos);
    EXPECT_TRUE(r.log.summary.at(tableBefore).numbers) << "the tables before it were copied whole";
    EXPECT_NE(r.log.summary.at("RelFormProdNutr").words.find("não copiada"), std::string::npos);
    EXPECT_EQ(r.log.summaryNotes,
              std::vector<std::string>{"O destino não foi criado: o banco parcial, com as linhas da coluna \"destino\", "
                                       "foi apagado para devolver o espaço ao disco."})
        << "the summary's figures are of a database that was removed";
    EXPECT_NE(r.outcome.err.find("Banco incompleto apagado, para devolver o espaço ao disco: " + r.files.destination +
                                 ".convertendo"),
              std::string::npos)
        << "the final message says so: " << r.outcome.err;
}

class FullDisk : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FullDisk, StopsTheRunAndGivesTheRoomBack) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Destination, FullDisk,
    ::testing::Values(
        // The room is checked before the copy, so the disk fills up here only
        // when something else takes the room meanwhile: a file-size limit
        // below the structure file stands for that.
        ProgramCase{"WhileCopyingTheStructure",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        f.fileLimit = StructureSize() / 2;
                    },
                    1, "Exception", "não pode ser copiado para destino", 1, "Arquivo de estrutura \"", Dest::Absent, false, true,
                    [](const CaseResult& r) {
                        NothingLeft(r);
                        EXPECT_EQ(r.log.sections.size(), 1u) << "nothing after the structure's copy";
                    }},
        ProgramCase{"InAMiddleTable",
                    [](CaseFiles& f) {
                        OriginWithManyProducts(f);
                        // The table the disk fills in, and none beside it: one table at a time.
                        f.env["CONV_UM_NUCLEO"] = "1";
                        OnSmallDisk(f, StructureSize() + 384 * kKiB);
                    },
                    2, "EFalhaDestino", "o banco de destino não pode mais ser gravado, e a conversão parou.", 1,
                    "o banco de destino não pode mais ser gravado, e a conversão parou.\n", Dest::Absent, false, true,
                    [](const CaseResult& r) { StoppedIn(r, "3.3: Produtos", "Prod", "CliCont"); }},
        ProgramCase{"AtTheTablesCommit",
                    [](CaseFiles& f) {
                        OriginWithLargeSolutionNotes(f);
                        // The table the disk fills in, and none beside it: one table at a time.
                        f.env["CONV_UM_NUCLEO"] = "1";
                        OnSmallDisk(f, StructureSize() + kMiB);
                    },
                    2, "EFalhaDestino", "o banco de destino não pode mais ser gravado, e a conversão parou.", 1,
                    "o banco de destino não pode mais ser gravado, e a conversão parou.\n", Dest::Absent, false, true,
                    [](const CaseResult& r) { StoppedIn(r, "4.1: Soluções", "Form", "IcpGrpProd"); }}),
    CaseName());

// ---- the room checked before the run ----

void GeneratedOrigin(const std::string& scale, const std::string& file) {
    int status = 0;
    const std::string out =
        testdb::Run(ShellQuote(CONV_GENERATE_ORIGIN) + " " + scale + " " + ShellQuote(file) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
}

// The size of the new database the origin gives, converted on a large disk.
long long ConvertedSize(const CaseFiles& f) {
    ProgramRun run;
    run.args = {f.origin, f.dir.File("medida.rv10db")};
    run.home = f.dir.File("home-medida");
    const Outcome o = RunUnattended(run);
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    return Exists(f.dir.File("medida.rv10db")) ? static_cast<long long>(fs::file_size(f.dir.File("medida.rv10db"))) : 0;
}

// The estimate is at most the real size, so a disk that holds exactly the new
// database is enough: the room is the size measured, and not a byte more.
void JustEnoughRoom(CaseFiles& f) {
    OnSmallDisk(f, ConvertedSize(f));
}

class Room : public ::testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        if (!CanMount())
            GTEST_SKIP() << "the room is a file system's free space: no tmpfs can be mounted here (not root?), and a "
                            "file-size limit has no free space to check";
    }
};

TEST_P(Room, IsCheckedBeforeAnythingIsMade) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Destination, Room,
    ::testing::Values(
        ProgramCase{"RefusedWhenTheNewDatabaseCannotFit",
                    [](CaseFiles& f) {
                        GeneratedOrigin("0.1", f.origin);
                        OnSmallDisk(f, 6 * kMiB);
                    },
                    2, "", nullptr, 0, "Não há espaço suficiente no disco da pasta do arquivo de destino",
                    Dest::Absent, false, false,
                    [](const CaseResult& r) {
                        EXPECT_FALSE(r.log.started) << "nothing ran";
                        // Both figures, in MB: the estimate (above the structure's
                        // 2.5 MB) and the 6 MB of the disk.
                        EXPECT_NE(r.outcome.err.find("precisa de pelo menos "), std::string::npos) << r.outcome.err;
                        EXPECT_NE(r.outcome.err.find("e o disco tem 6,0 MB livres"), std::string::npos) << r.outcome.err;
                        EXPECT_LT(MountedDisk(r.files)->Used(), 64 * kKiB)
                            << "nothing was made on the disk";
                    }},
        ProgramCase{"AcceptedWithJustEnoughRoomForTheSample",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        JustEnoughRoom(f);
                    },
                    0, "", nullptr, 0, "", Dest::Converted},
        ProgramCase{"AcceptedWithJustEnoughRoomAtScale005",
                    [](CaseFiles& f) {
                        GeneratedOrigin("0.05", f.origin);
                        JustEnoughRoom(f);
                    },
                    0, "", nullptr, 0, "", Dest::Converted},
        ProgramCase{"AcceptedWithJustEnoughRoomAtScale01",
                    [](CaseFiles& f) {
                        GeneratedOrigin("0.1", f.origin);
                        JustEnoughRoom(f);
                    },
                    0, "", nullptr, 0, "", Dest::Converted}),
    CaseName());

}  // namespace
