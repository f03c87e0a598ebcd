// The destination's disk failing to write or to flush the new database, only
// that file (or its folder), under the real program: a library preloaded into
// it (FailingDisk.cpp) fails the system's calls the program and the engine
// really make.
#include <cerrno>
#include <filesystem>

#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

std::string Folder(const CaseFiles& f) { return fs::path(f.destination).parent_path().string(); }

const char* const kStopped = "o banco de destino não pode mais ser gravado, e a conversão parou.";
const char* const kUnconfirmed = "Sem essa confirmação, o banco de destino não é confiável, e a conversão parou.";

// The calls of the working file that fail: "write" or "flush", the error, whose
// calls are counted ("program", "engine") and the first that fails.
std::function<void(CaseFiles&)> FailingFile(const char* call, int err, const char* from, int nth) {
    return [=](CaseFiles& f) {
        CopyCleanSample(f.origin);
        f.env = {{"LD_PRELOAD", CONV_FAILING_DISK},
                 {"FAILINGDISK_SUFFIX", ".convertendo"},
                 {"FAILINGDISK_CALL", call},
                 {"FAILINGDISK_ERRNO", std::to_string(err)},
                 {"FAILINGDISK_FROM", from},
                 {"FAILINGDISK_NTH", std::to_string(nth)}};
    };
}

// The engine's writes of the new database fail from its 40th on: in the
// middle of the first tables.
std::function<void(CaseFiles&)> FailingWrites(int err) { return FailingFile("write", err, "engine", 40); }
// The program's own flushes of the working file, in the run's order: the
// structure's copy, every table copied and the file let go by the engine,
// the usual write settings back (their own flush, then the file's).
std::function<void(CaseFiles&)> FailingFlush(int nth) { return FailingFile("flush", EIO, "program", nth); }

// What every case of the working file ends with: nothing at the destination's
// name and no working file left, no row refused for the disk, no system text
// in English, and the partial file kept or removed.
void NoDestination(const CaseResult& r, bool kept) {
    const std::string& d = r.files.destination;
    EXPECT_FALSE(Exists(d)) << "never the destination's name";
    EXPECT_FALSE(Exists(d + ".convertendo")) << "no working file left";
    EXPECT_EQ(Exists(d + ".incompleto"), kept) << "the partial file kept as incomplete, or removed for the room";
    EXPECT_NE(r.outcome.err.find(kept ? "Banco incompleto: " + d + ".incompleto"
                                      : "Banco incompleto apagado, para devolver o espaço ao disco: " + d + ".convertendo"),
              std::string::npos)
        << "the final message says where the file went:\n" << r.outcome.err;
    EXPECT_EQ(r.log.summaryNotes.size(), kept ? 0u : 1u) << "the summary says when the destination's file was removed";
    EXPECT_EQ(r.log.Rejected(), 0) << "no row is refused for the disk";
    EXPECT_FALSE(Exists(fs::path(LogFileName(r.files.home)).replace_filename("ConvCalvorinde_rejeitados.sql")));
    for (const char* english : {"Input/output error", "Read-only file system", "Disk quota exceeded", "File too large"})
        EXPECT_EQ(r.outcome.out.find(english), std::string::npos) << "the system's English: " << english;
}

// A write that failed: the run stopped in a table, said once naming the folder;
// the final message starts with it and says what to do about that kind of failure.
std::function<void(const CaseResult&)> StoppedByAWrite(const std::string& cause, bool kept, const std::string& advice) {
    return [=](const CaseResult& r) {
        NoDestination(r, kept);
        EXPECT_NE(r.outcome.out.find(cause + Folder(r.files) + "\""), std::string::npos)
            << "the cause, naming the folder:\n" << r.outcome.out;
        EXPECT_NE(r.outcome.err.find("\n" + cause + Folder(r.files) + "\""), std::string::npos)
            << "the final message starts with the cause:\n" << r.outcome.err;
        std::string folded = advice;
        for (size_t at; (at = folded.find("%1")) != std::string::npos;) folded.replace(at, 2, Folder(r.files));
        EXPECT_NE(r.outcome.err.find(std::string(kStopped) + "\n" + folded + "\n"), std::string::npos)
            << "what the user can do, under the cause:\n" << r.outcome.err;
        const Section& last = r.log.sections.back();
        ASSERT_FALSE(last.failures.empty()) << r.outcome.out;
        EXPECT_EQ(last.failures.front().cls, "EFalhaDestino") << "the run stopped in the task it failed in";
        EXPECT_EQ(r.log.Find("Conferência"), nullptr) << "no verification after it";
    };
}

// A flush that failed: the run stopped at that point, the file kept and called
// untrustworthy, and no verification claimed to prove it.
std::function<void(const CaseResult&)> StoppedByAFlush(const char* task, const char* point) {
    return [=](const CaseResult& r) {
        NoDestination(r, true);
        const Section* s = r.log.Find(task);
        ASSERT_NE(s, nullptr) << r.outcome.out;
        EXPECT_EQ(&r.log.sections.back(), s) << "no task after the flush";
        ASSERT_FALSE(s->failures.empty()) << r.outcome.out;
        EXPECT_EQ(s->failures.front().cls, "EFalhaDestino");
        EXPECT_EQ(s->failures.front().message,
                  "O disco de \"" + Folder(r.files) +
                      "\" falhou ao gravar: erro de leitura ou gravação no disco (o disco pode estar com defeito), ao "
                      "confirmar " + point +
                      ". Sem essa confirmação, o banco de destino não é confiável, e a conversão parou.");
        EXPECT_EQ(r.log.Find("Conferência"), nullptr) << "no verification claimed";
        EXPECT_NE(r.outcome.err.find("O disco de \"" + Folder(r.files) +
                                     "\" não confirmou as gravações: o banco parcial não é confiável. Converta de "
                                     "novo, para outro disco."),
                  std::string::npos)
            << r.outcome.err;
    };
}

class FailingDisk : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FailingDisk, NeverGivesTheDestinationsNameToAFileTheDiskDidNotTake) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Destination, FailingDisk,
    ::testing::Values(
        ProgramCase{"WriteInputOutputError", FailingWrites(EIO), 2, "EFalhaDestino", kStopped, 1, kStopped,
                    Dest::Absent, false, true, StoppedByAWrite("O disco de \"", true,
                                    "Confira o disco de \"%1\" e converta de novo, de preferência para outro disco.")},
        ProgramCase{"WriteReadOnly", FailingWrites(EROFS), 2, "EFalhaDestino", kStopped, 1, kStopped,
                    Dest::Absent, false, true, StoppedByAWrite("O disco de \"", true,
                                    "Confira o disco de \"%1\" e converta de novo, de preferência para outro disco.")},
        ProgramCase{"WriteQuota", FailingWrites(EDQUOT), 2, "EFalhaDestino", kStopped, 1, kStopped,
                    Dest::Absent, false, true, StoppedByAWrite("A cota de disco do usuário em \"", false,
                                    "Libere espaço na sua cota de disco em \"%1\" (ou peça uma cota maior) e converta "
                                    "de novo.")},
        ProgramCase{"WriteFileTooLarge", FailingWrites(EFBIG), 2, "EFalhaDestino", kStopped, 1, kStopped,
                    Dest::Absent, false, true,
                    StoppedByAWrite("O arquivo ficou grande demais para o disco de \"", false,
                                    "Converta de novo, para um disco que aceite arquivos maiores.")},
        ProgramCase{"FlushOfTheStructuresCopy", FailingFlush(1), 2, "EFalhaDestino", kUnconfirmed, 1,
                    kUnconfirmed, Dest::Absent, false, true,
                    StoppedByAFlush("1: Copiar arquivo de estrutura", "a cópia do arquivo de estrutura")},
        ProgramCase{"FlushAfterTheCopy", FailingFlush(2), 2, "EFalhaDestino", kUnconfirmed, 1, kUnconfirmed,
                    Dest::Absent, false, true,
                    StoppedByAFlush("Otimizar Banco de Dados", "o banco ao fim da cópia das tabelas")},
        ProgramCase{"FlushOfTheUsualWriteSettings", FailingFlush(3), 2, "EFalhaDestino", kUnconfirmed, 1,
                    kUnconfirmed, Dest::Absent, false, true,
                    StoppedByAFlush("Otimizar Banco de Dados", "o banco na volta às configurações usuais de gravação")},
        ProgramCase{"FlushAfterTheUsualWriteSettings", FailingFlush(4), 2, "EFalhaDestino", kUnconfirmed, 1,
                    kUnconfirmed, Dest::Absent, false, true,
                    StoppedByAFlush("Otimizar Banco de Dados", "o banco na volta às configurações usuais de gravação")},
        // The conversion is whole: the destination has its name, and the
        // warning names the folder, whose flush a crash could undo.
        ProgramCase{"FlushOfTheFolderAfterTheRename",
                    [](CaseFiles& f) {
                        CopyCleanSample(f.origin);
                        f.env = {{"LD_PRELOAD", CONV_FAILING_DISK},
                                 {"FAILINGDISK_FOLDER", Folder(f)},
                                 {"FAILINGDISK_CALL", "flush"},
                                 {"FAILINGDISK_ERRNO", std::to_string(EIO)}};
                    },
                    0, "ENomeNaoConfirmado", "não confirmou o novo nome do banco", 1, "", Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        const Section* s = r.log.Find("Concluído");
                        ASSERT_NE(s, nullptr) << r.outcome.out;
                        ASSERT_EQ(s->failures.size(), 1u) << r.outcome.out;
                        EXPECT_EQ(s->failures[0].message,
                                  "A pasta \"" + Folder(r.files) + "\" não confirmou o novo nome do banco \"" +
                                      r.files.destination +
                                      "\": erro de leitura ou gravação no disco (o disco pode estar com defeito). A "
                                      "conversão está completa, mas uma queda de energia ou um travamento logo agora "
                                      "poderia desfazer a troca de nome.");
                        EXPECT_NE(r.log.Find("Conferência"), nullptr) << "verified before the rename";
                        EXPECT_FALSE(Exists(r.files.destination + ".convertendo"));
                        EXPECT_FALSE(Exists(r.files.destination + ".incompleto"));
                    }}),
    CaseName());

}  // namespace
