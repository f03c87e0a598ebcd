// Origin files that cannot be opened are refused before anything is made: one
// warning on standard error that names the file and the reason in words, exit
// code 2, no destination, the origin as it was. An origin that opens converts.
#include <filesystem>

#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

class Origin : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Origin, IsRefusedOrConvertedAndLeftAsItWas) { RunCase(GetParam()); }

// The header page of a database made by this engine, marked as made by an
// engine older than any whose files the program reads itself (on-disk
// structure 9): bytes 18 and 19 hold the structure's number, with the engine
// family's flag in the high bit.
void MarkAsStructure9(const std::string& file) {
    std::string bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), 20u);
    ASSERT_EQ(static_cast<unsigned char>(bytes[18]), 12) << "a fresh database has structure 12";
    bytes[18] = 9;
    WriteBytes(file, bytes);
}

// Refused before the run: nothing was started, no destination was made.
void NothingRan(const CaseResult& r) {
    EXPECT_FALSE(r.log.started) << r.outcome.out;
    int warnings = 0;  // the platform's own notices aside
    for (const std::string& line : Lines(r.outcome.err)) warnings += line.rfind("QStandardPaths:", 0) == 0 ? 0 : 1;
    EXPECT_EQ(warnings, 1) << "one warning: " << r.outcome.err;
}

ProgramCase Refused(const char* name, std::function<void(CaseFiles&)> prepare, const char* reason,
                    bool hold = false) {
    return ProgramCase{name, std::move(prepare), 2, "", nullptr, 0, reason, Dest::Absent, hold, false, NothingRan};
}

INSTANTIATE_TEST_SUITE_P(
    Files, Origin,
    ::testing::Values(
        Refused("Missing", [](CaseFiles& f) { f.origin = f.dir.File("nao-existe.fdb"); },
                "não pode ser aberto: o arquivo não existe."),
        // A "-204" in the path says nothing of what the engine reports.
        Refused("MissingInAFolderNamedBackup2041",
                [](CaseFiles& f) { f.origin = f.dir.File("backup-2041/nao-existe.fdb"); },
                "backup-2041/nao-existe.fdb\" não pode ser aberto: o arquivo não existe."),
        Refused("Empty", [](CaseFiles& f) { WriteBytes(f.origin, ""); },
                "não pode ser aberto: o arquivo não é um banco de dados Firebird"),
        Refused("NotADatabase", [](CaseFiles& f) { WriteBytes(f.origin, RandomBytes(300000)); },
                "não pode ser aberto: o arquivo não é um banco de dados Firebird"),
        Refused("TruncatedToHalf",
                [](CaseFiles& f) {
                    CopyCleanSample(f.origin);
                    fs::resize_file(f.origin, fs::file_size(f.origin) / 2);
                },
                "não pode ser aberto: o arquivo não é um banco de dados Firebird"),
        Refused("MadeByAnEngineOlderThanTheOnesReadFromPages",
                [](CaseFiles& f) {
                    CopyCleanSample(f.origin);
                    MarkAsStructure9(f.origin);
                },
                "foi criado por uma versão mais antiga do Firebird (estrutura em disco 9). Faça uma cópia de "
                "segurança (backup) dele com a versão do Firebird que o criou, restaure-a com o Firebird 3 e "
                "converta o banco de dados restaurado."),
        Refused("HeldOpenByAnotherProcess", [](CaseFiles& f) { CopyCleanSample(f.origin); },
                "está aberto por outro programa", true),
        // A local file is read from its pages: a ":" in its folder's name does
        // not send it to a server, as the client library would.
        ProgramCase{"ColonInAFolderName",
                    [](CaseFiles& f) {
                        // Made where the engine's tool can reach it, then moved.
                        CopyCleanSample(f.dir.File("limpa.fdb"));
                        fs::create_directories(f.dir.File("copia 10:30"));
                        f.origin = f.dir.File("copia 10:30/origem.fdb");
                        fs::copy_file(f.dir.File("limpa.fdb"), f.origin);
                    },
                    0, "", nullptr, 0, "", Dest::Other, false, true,
                    [](const CaseResult& r) {
                        ExpectValid(r.files.destination, true);
                        const Counts got = RowCounts(r.files.destination);
                        for (const auto& [table, rows] : RowCounts(r.files.dir.File("limpa.fdb")))
                            if (got.count(table)) EXPECT_EQ(got.at(table), rows) << table;
                        EXPECT_EQ(got.at("PROD"), 51);
                    }},
        ProgramCase{"PathWithBlanksAndAccents",
                    [](CaseFiles& f) {
                        fs::create_directories(f.dir.File("Meus Dados Ção"));
                        f.origin = f.dir.File("Meus Dados Ção/Orígem São João ü.fdb");
                        CopyCleanSample(f.origin);
                        fs::create_directories(f.dir.File("Área de Trabalho"));
                        f.destination = f.dir.File("Área de Trabalho/Convertido Ñandú.rv10db");
                    },
                    0, "", nullptr, 0, "", Dest::Converted}),
    CaseName());

}  // namespace
