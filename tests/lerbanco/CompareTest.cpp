// LerBanco --comparar as a process: the sample converted by the program, then
// compared with its origin as it is and after a difference is planted in a
// copy of the new database (a page changed, a row deleted, a row added), with
// and without the run's file of refused rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Isql.h"
#include "Shell.h"
#include "Program.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

using testdb::Outcome;

// Overwrites in place the single spot where `from` occurs. A second occurrence fails the test
// before anything is written. With `to` as long as `from`, the file keeps its size and nothing
// after the change moves.
void PatchFile(const std::string& file, const std::string& from, const std::string& to) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos);
    // Opening for input and output does not truncate, so only the bytes at `at` change.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(at));
    out.write(to.data(), std::streamsize(to.size()));
}

class Comparar : public ::testing::Test {
protected:
    // Runs once for every test of the suite. The sample is converted under its own home; then a
    // copy without contacts whose client is gone is converted under the shared home "casa".
    static void SetUpTestSuite() {
        dir = new testdb::TempDir;
        sample = dir->File("amostra.fdb");
        fs::copy_file(std::string(CONV_BUILD_DIR) + "/DB/Exemplo_Ravelmont.fdb", sample);
        converted = Convert(sample, "amostra.rv10db", "casa-amostra");
        // The refused-rows file is looked for in the folder of the sample run's log.
        refusedRows = fs::path(testdb::LogFileName(dir->File("casa-amostra")))
                          .replace_filename("ConvCalvorinde_rejeitados.sql")
                          .string();
        // Without the contact whose client is gone, nothing is refused.
        clean = dir->File("limpa.fdb");
        fs::copy_file(sample, clean);
        testdb::Isql(clean, "DELETE FROM CliCont WHERE Cli_Id NOT IN (SELECT Cli_Id FROM Cli);");
        cleanConverted = Convert(clean, "limpa.rv10db");
    }
    static void TearDownTestSuite() { delete dir; }

    // A failed run is recorded by EXPECT, but the destination's path is still returned, so each
    // test fails on its own checks.
    static std::string Convert(const std::string& origin, const std::string& name, const std::string& home = "casa") {
        testdb::ProgramRun run;
        run.args = {origin, dir->File(name), "-auto", "-sair"};
        run.home = dir->File(home);
        const Outcome o = testdb::RunProgram(run);
        EXPECT_TRUE(o.finished && !o.crashed) << o.out << o.err;
        return dir->File(name);
    }

    // Runs LerBanco instead of the program, with the shared home and a one-minute limit; the
    // caller judges the outcome.
    static Outcome Compare(const std::vector<std::string>& args) {
        testdb::ProgramRun run;
        run.program = LERBANCO;
        run.args = args;
        run.home = dir->File("casa");
        run.timeoutMs = 60000;
        return testdb::RunProgram(run);
    }

    // A copy of a conversion (the clean one unless told) to plant a difference in.
    static std::string Copy(const std::string& name, const std::string& of = cleanConverted) {
        // copy_file throws when the destination exists, so each name can be used for one copy in
        // the suite's folder.
        const std::string file = dir->File(name);
        fs::copy_file(of, file);
        return file;
    }

    // Shared by every test of the suite; dir is made in the suite's set-up and deleted in its
    // tear-down, and every path lives inside it.
    static testdb::TempDir* dir;
    static std::string sample, converted, clean, cleanConverted, refusedRows;
};
testdb::TempDir* Comparar::dir = nullptr;
std::string Comparar::sample, Comparar::converted, Comparar::clean, Comparar::cleanConverted, Comparar::refusedRows;

TEST_F(Comparar, NamesWhatDiffersAndOnlyThat) {
    const std::string patched = Copy("trocada.rv10db");
    // Both byte strings have the same length, so the value changes without moving anything in the
    // page.
    PatchFile(patched, "Ind\xFAstria e Com\xE9rcio", "Ind\xFAstrio e Com\xE9rcio");
    const std::string deleted = Copy("apagada.rv10db");
    testdb::Isql(deleted, "DELETE FROM Usr WHERE Usr_Id = 3;");
    const std::string added = Copy("acrescida.rv10db");
    testdb::Isql(added, "INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (900, 'Novo');");
    // Patched from the sample's conversion, which lacks the refused contact, so one run meets both
    // the refused row and a changed value.
    const std::string patchedNextToRefused = Copy("trocada-com-recusada.rv10db", converted);
    PatchFile(patchedNextToRefused, "Ind\xFAstria e Com\xE9rcio", "Ind\xFAstrio e Com\xE9rcio");
    // The contacts given back last to first: the refused one (the last the run
    // read) now comes first, and another stands at its place.
    const std::string reordered = dir->File("reordenada.fdb");
    fs::copy_file(sample, reordered);
    // The rows pass through a scratch table and come back in descending key order, so the origin
    // now stores them in reverse.
    testdb::Isql(reordered, "CREATE TABLE Ordem (CliCont_Id INTEGER NOT NULL, Cli_Id INTEGER NOT NULL, CliCont_Nome "
                            "VARCHAR(60) NOT NULL, CliCont_Fone VARCHAR(20), CliCont_Email VARCHAR(80));\n"
                            "INSERT INTO Ordem SELECT * FROM CliCont;\nDELETE FROM CliCont;\n"
                            "INSERT INTO CliCont SELECT * FROM Ordem ORDER BY CliCont_Id DESC;\nCOMMIT;\n"
                            "DROP TABLE Ordem;\n");
    {
        // Given an origin and a table name, LerBanco lists that table's rows in the order read. A
        // second line starting with key 12 shows that the reversal reached the file.
        const std::vector<std::string> read = testdb::Lines(Compare({reordered, "CLICONT"}).out);
        ASSERT_GT(read.size(), 2u);
        ASSERT_EQ(read[1].rfind("12,", 0), 0u) << "the page reader's order: " << read[1];
    }
    // The line for the refused contact when no refused-rows file excuses it.
    const std::string contact = "  CLICONT [CLICONT_ID = 12]: linha da origem que não está no destino";
    // code is LerBanco's exit status: 0 when every table matches, and 7 in these cases when
    // something differs.
    const struct {
        const char* name;
        std::string origin, destination;
        std::string refused;  // the file given to --recusadas; "" for none
        int code;
        // Lines expected in the output, each whole; every other table line says no difference.
        std::vector<std::string> lines;
    } cases[] = {
        {"equal files", clean, cleanConverted, "", 0, {"EMP\tdestino: 3\tconferidas: 3\tdiferentes: 0\tausentes: 0"}},
        {"the sample's refused contact: absent, as this tool cannot know the conversion refused it", sample,
         converted, "", 7, {"CLICONT\tdestino: 8\tconferidas: 8\tdiferentes: 0\tausentes: 1", contact}},
        {"the sample with the run's refused rows: the contact excused", sample, converted, refusedRows, 0,
         {"CLICONT\tdestino: 8\tconferidas: 8\tdiferentes: 0\tausentes: 0\trecusadas: 1"}},
        {"a value changed next to the refused rows: named", sample, patchedNextToRefused, refusedRows, 7,
         {"CLICONT\tdestino: 8\tconferidas: 8\tdiferentes: 0\tausentes: 0\trecusadas: 1",
          "EMP\tdestino: 3\tconferidas: 2\tdiferentes: 1\tausentes: 0\trecusadas: 0",
          "  EMP [EMP_ID = 2]: EMP_NOME na origem 'Rações Conceição Indústria e Comércio S.A.', no destino "
          "'Rações Conceição Indústrio e Comércio S.A.'"}},
        {"the origin's rows in another order than the run read them: the contact excused by its key", reordered,
         converted, refusedRows, 0, {"CLICONT\tdestino: 8\tconferidas: 8\tdiferentes: 0\tausentes: 0\trecusadas: 1"}},
        {"a refused row that the origin does not hold: said, and no difference", clean, converted, refusedRows, 0,
         {"CLICONT\tdestino: 8\tconferidas: 8\tdiferentes: 0\tausentes: 0\trecusadas: 0",
          "  CLICONT: 1 linha do arquivo de recusadas que a origem não tem"}},
        {"a value changed on a page", clean, patched, "", 7,
         {"EMP\tdestino: 3\tconferidas: 2\tdiferentes: 1\tausentes: 0",
          "  EMP [EMP_ID = 2]: EMP_NOME na origem 'Rações Conceição Indústria e Comércio S.A.', no destino "
          "'Rações Conceição Indústrio e Comércio S.A.'"}},
        {"a row deleted", clean, deleted, "", 7,
         {"USR\tdestino: 3\tconferidas: 3\tdiferentes: 0\tausentes: 1",
          "  USR [USR_ID = 3]: linha da origem que não está no destino"}},
        {"a row added", clean, added, "", 7,
         {"GRPPROD\tdestino: 9\tconferidas: 8\tdiferentes: 1\tausentes: 0",
          "  GRPPROD [GRPPROD_ID = 900]: linha do destino que não está na origem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--comparar", c.origin, c.destination};
        // --recusadas is passed only when a case names a file, so the report without it is checked
        // too.
        if (!c.refused.empty()) args.insert(args.end(), {"--recusadas", c.refused});
        const Outcome o = Compare(args);
        ASSERT_TRUE(o.finished && !o.crashed);
        EXPECT_EQ(o.code, c.code) << o.out << o.err;
        // Finding differences still writes nothing to standard error.
        EXPECT_EQ(o.err, "");
        const std::vector<std::string> lines = testdb::Lines(o.out);
        for (const std::string& want : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want << "\n" << o.out;
        // Table lines are the non-empty ones not starting with a space; indented lines carry
        // details.
        int tables = 0, differing = 0;
        for (const std::string& l : lines) {
            if (l.empty() || l[0] == ' ') continue;
            ++tables;
            if (l.find("\tdestino: ") == std::string::npos) continue;
            // The column of excused rows only with the file: the report is otherwise as it was.
            EXPECT_EQ(l.find("\trecusadas: ") != std::string::npos, !c.refused.empty()) << l;
            long long d = 0, v = 0, x = 0, a = 0;
            // Parsing starts at the first tab: "EMP\tdestino: 3\tconferidas: 2\tdiferentes:
            // 1\tausentes: 0" gives d 3, v 2, x 1, a 0, and 2 + 1 = 3 meets the next check.
            ASSERT_EQ(std::sscanf(l.c_str() + l.find('\t'), "\tdestino: %lld\tconferidas: %lld\tdiferentes: %lld\tausentes: %lld",
                                  &d, &v, &x, &a),
                      4)
                << l;
            EXPECT_EQ(v + x, d) << l;
            // A table differs when it has a changed or absent row. A row only in the destination
            // counts among diferentes, as the expected line for the added GrpProd row shows.
            differing += (x + a) > 0;
        }
        // Seventeen table lines on every run, whatever differs.
        EXPECT_EQ(tables, 17);
        // Each differing case plants one difference, so exactly one table may show it.
        EXPECT_EQ(differing, c.code ? 1 : 0) << o.out;
        // The deliberate changes are named on every run (user 6's empty flag takes the column's default).
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "  USR: USR_ATIVO: nulo na origem, valor padrão da coluna no destino: 1 valor"),
                  lines.end())
            << o.out;
    }
}

// A generated origin has nothing to refuse: the run ends without errors, its
// verification conferida every row, and LerBanco agrees.
TEST_F(Comparar, AGeneratedOriginIsConferidaRowByRow) {
    const std::string origin = dir->File("gerada.fdb");
    int status = -1;
    // The script is given 0.02 and the origin's path; its output is dropped and only its exit
    // status is checked.
    testdb::Run(std::string(CONV_GENERATE_ORIGIN) + " 0.02 '" + origin + "' >/dev/null", &status);
    ASSERT_EQ(status, 0) << "generate_origin.sh";
    testdb::ProgramRun run;
    run.args = {origin, dir->File("gerada.rv10db"), "-auto", "-sair"};
    run.home = dir->File("casa-gerada");
    const Outcome o = testdb::RunProgram(run);
    ASSERT_TRUE(o.finished && !o.crashed) << o.err;
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    const std::vector<std::string> log = testdb::Lines(o.out);
    // The verification task must appear in the log, and no line may start with EConferencia.
    const auto task = std::find(log.begin(), log.end(), "Conferência");
    ASSERT_NE(task, log.end()) << o.out;
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("EConferencia", 0) == 0; }), 0);
    // Every table's line of the summary: conferidas (the last column) equal to destino (the second).
    const auto heading = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Resumo", 0) == 0; });
    ASSERT_NE(heading, log.end());
    EXPECT_NE(heading->find("conferidas"), std::string::npos) << *heading;
    int tables = 0;
    // Summary rows run from the heading to the first blank line; a row with five words after the
    // name is a table's figures.
    for (auto l = heading + 1; l != log.end() && !l->empty(); ++l) {
        std::istringstream in(*l);
        std::string name;
        std::vector<std::string> words;
        in >> name;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() != 5) continue;  // a table the origin lacks says so in words
        ++tables;
        EXPECT_EQ(words[4], words[1]) << *l;
        // A nonzero destino keeps an empty table from passing the equality.
        EXPECT_NE(words[1], "0") << *l;
    }
    EXPECT_EQ(tables, 17) << "sixteen tables and the total";
    // With nothing refused, the comparison ends with status 0 without a --recusadas file.
    const Outcome c = Compare({"--comparar", origin, dir->File("gerada.rv10db")});
    EXPECT_EQ(c.code, 0) << c.out << c.err;
}

TEST_F(Comparar, AFileThatCannotBeReadOrAWrongCallIsRefused) {
    // An unreadable origin gives status 1 with nothing on standard output. A missing destination
    // is a wrong call: status 4 with the usage line.
    Outcome o = Compare({"--comparar", dir->File("nao-existe.fdb"), cleanConverted});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("LerBanco: o arquivo " + dir->File("nao-existe.fdb") + " não pode ser lido: "), std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
    o = Compare({"--comparar", clean});
    EXPECT_EQ(o.code, 4);
    EXPECT_NE(o.err.find("LerBanco --comparar ORIGEM DESTINO"), std::string::npos) << o.err;

    // The run's file of refused rows, its header kept and a line made wrong.
    const std::string good = testdb::ReadBytes(refusedRows);
    const size_t insert = good.find("INSERT INTO CliCont");
    ASSERT_NE(insert, std::string::npos);
    const std::string cut = dir->File("cortada.sql"), empty = dir->File("vazia.sql");
    // "INSERT INTO CliCont" is 19 characters, so 25 keeps six more of that line before the closing
    // COMMIT, leaving an INSERT that never ends.
    testdb::WriteBytes(cut, good.substr(0, insert + 25) + "\r\nCOMMIT;\r\n");
    testdb::WriteBytes(empty, "");
    // The common part of the refusal message, checked along with each case's own tail.
    const std::string notRefusedRows = "não é um arquivo de linhas recusadas do ConvCalvorinde";
    const struct {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string err;  // a part of standard error
    } refusals[] = {
        {"a database file", {"--recusadas", sample}, 8,
         "LerBanco: --recusadas: o arquivo " + sample + " " + notRefusedRows +
             " (a primeira linha não é o cabeçalho de uma conversão)"},
        {"an INSERT cut short", {"--recusadas", cut}, 8, notRefusedRows + " (linha 13: "},
        {"an empty file", {"--recusadas", empty}, 8, notRefusedRows + " (está vazio)"},
        {"no such file", {"--recusadas", dir->File("nao-existe.sql")}, 8,
         "LerBanco: --recusadas: o arquivo " + dir->File("nao-existe.sql") + " não pode ser lido: "},
        {"the option without its file", {"--recusadas"}, 4, "LerBanco --comparar ORIGEM DESTINO [--recusadas ARQUIVO]"},
        {"the option twice", {"--recusadas", refusedRows, "--recusadas", refusedRows}, 4, "Uso: LerBanco"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        // Origin and destination are valid in every case, so only the --recusadas arguments
        // differ. A bad file gives status 8, a bad call status 4, and neither prints a report.
        std::vector<std::string> args = {"--comparar", sample, converted};
        args.insert(args.end(), r.args.begin(), r.args.end());
        o = Compare(args);
        EXPECT_EQ(o.code, r.code);
        EXPECT_NE(o.err.find(r.err), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << "nothing is compared";
    }
}

}  // namespace
