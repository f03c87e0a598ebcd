// LerBanco as a process: the listing of a small database, one table as CSV
// byte for byte, table names read as the engine reads them, and the exit
// codes and Portuguese messages of a refused file, a missing table and a
// wrong call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Isql.h"
#include "Program.h"
#include "Shell.h"
#include "TempDir.h"

namespace {

using testdb::Outcome;

// Tables made in an order other than their names', a quoted name in mixed
// case, a view (not a table), a computed column, a text with quotes, a comma
// and a line break, and an empty table.
const char kSchema[] = R"(
CREATE TABLE VAZIA (A INTEGER);
CREATE TABLE "Minusc" (X INTEGER);
CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(30), SIGLA CHAR(4), SALDO NUMERIC(12,2), DESDE DATE,
  ATIVO BOOLEAN, FOTO BLOB SUB_TYPE BINARY, DOBRO COMPUTED BY (ID * 2), NOTA BLOB SUB_TYPE TEXT, PESO DOUBLE PRECISION,
  HORA TIME, QUANDO TIMESTAMP);
CREATE VIEW VISTA AS SELECT ID FROM CLIENTES;
INSERT INTO CLIENTES VALUES (1, 'Ana "A"', 'AB', -0.05, '2001-02-03', TRUE, x'CAFE', 'ção', 0.1, '04:05:06.789',
  '2001-02-03 04:05:06.789');
INSERT INTO CLIENTES (ID, SALDO, ATIVO) VALUES (2, -19987654.33, FALSE);
INSERT INTO CLIENTES VALUES (3, 'vírgula, e' || ASCII_CHAR(10) || 'linha', '', 0, '0001-01-01', NULL, x'', '', 1e300,
  '23:59:59.9999', '9999-12-31 23:59:59.9999');
INSERT INTO "Minusc" VALUES (7);
INSERT INTO "Minusc" VALUES (NULL);
)";

// The expected bytes of CLIENTES: every header name quoted, each row ended by CR LF, and DOBRO
// absent. CHAR(4) is padded with blanks ("AB  ", and "    " for the empty one), NUMERIC(12,2)
// keeps two decimals (0 gives 0.00), times carry four fractional digits, and the binary blob is
// written as 0x plus hex. NULL is an empty field, a quote inside a text is doubled, and the line
// break inside a quoted field stays a bare LF. Row 2 sets only ID, SALDO and ATIVO, so its other
// fields are all empty.
const char kClientesCsv[] =
    "\"ID\",\"NOME\",\"SIGLA\",\"SALDO\",\"DESDE\",\"ATIVO\",\"FOTO\",\"NOTA\",\"PESO\",\"HORA\",\"QUANDO\"\r\n"
    "1,\"Ana \"\"A\"\"\",\"AB  \",-0.05,2001-02-03,true,0xCAFE,\"ção\",0.1,04:05:06.7890,2001-02-03 04:05:06.7890\r\n"
    "2,,,-19987654.33,,false,,,,,\r\n"
    "3,\"vírgula, e\nlinha\",\"    \",0.00,0001-01-01,,0x,\"\",1e+300,23:59:59.9999,9999-12-31 23:59:59.9999\r\n";

// One database built for the whole suite and shared by every test; tests that damage or hold a
// file work on a copy of it, never on the file itself.
class LerBanco : public ::testing::Test {
protected:
    // The folder is held through a pointer so that it lives from the suite's start to
    // TearDownTestSuite, which deletes it and the database with it.
    static void SetUpTestSuite() {
        dir = new testdb::TempDir;
        file = dir->File("pequeno.fdb");
        testdb::CreateDatabase(file, kSchema);
    }
    static void TearDownTestSuite() { delete dir; }

    // Every run gets the same home folder inside the suite's folder. A hang or crash is marked as
    // a failure, but the outcome is still returned so that the caller checks its code and output
    // too.
    static Outcome Run(const std::vector<std::string>& args) {
        testdb::ProgramRun run;
        run.program = LERBANCO;
        run.args = args;
        run.home = dir->File("casa");
        // 60000 ms is one minute per run.
        run.timeoutMs = 60000;
        Outcome o = testdb::RunProgram(run);
        EXPECT_TRUE(o.finished && !o.crashed) << o.err;
        return o;
    }

    static testdb::TempDir* dir;
    static std::string file;
};
// Null until SetUpTestSuite creates the folder.
testdb::TempDir* LerBanco::dir = nullptr;
std::string LerBanco::file;

// One tab-separated name and row count per table. The view VISTA is not listed, and nothing goes
// to stderr: the note about the computed column comes only with the table's CSV.
TEST_F(LerBanco, ListsEachTableWithItsRowsSortedByName) {
    const Outcome o = Run({file});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "CLIENTES\t3\nMinusc\t2\nVAZIA\t0\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(LerBanco, WritesATableAsCsvByteForByte) {
    const Outcome o = Run({file, "CLIENTES"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, kClientesCsv);
    // The computed column is left out, said once on stderr.
    EXPECT_EQ(o.err, "LerBanco: Aviso: a coluna CLIENTES.DOBRO fica de fora: é calculada, e seu valor não fica gravado no "
                     "arquivo.\n");
}

// Unquoted arguments are matched as upper case, while quoted ones are matched exactly. So "Minusc"
// without quotes looks for MINUSC and is not found. A view, a system table, an unclosed quote and
// an unknown name all exit with 2.
TEST_F(LerBanco, FindsATableAsTheEngineReadsItsName) {
    struct Case {
        const char* arg;
        int code;
    };
    const Case cases[] = {
        {"clientes", 0},   {"Clientes", 0},   {"\"CLIENTES\"", 0}, {"\"clientes\"", 2},
        {"\"Minusc\"", 0}, {"\"MINUSC\"", 2}, {"minusc", 2},       {"Minusc", 2},
        {"VISTA", 2},      {"\"Minusc", 2},   {"RDB$RELATIONS", 2}, {"nenhuma", 2},
    };
    // A refused name leaves stdout empty, and stderr repeats the argument as given, quotes
    // included.
    for (const Case& c : cases) {
        const Outcome o = Run({file, c.arg});
        EXPECT_EQ(o.code, c.code) << c.arg << "\n" << o.err;
        if (c.code == 0) {
            EXPECT_NE(o.out, "") << c.arg;
        } else {
            EXPECT_EQ(o.out, "") << c.arg;
            EXPECT_NE(o.err.find(c.arg), std::string::npos) << c.arg << ": the message names what was asked\n" << o.err;
        }
    }
    // The NULL row of Minusc is an empty line between two CR LFs.
    const Outcome quoted = Run({file, "\"Minusc\""});
    EXPECT_EQ(quoted.out, "\"X\"\r\n7\r\n\r\n");
    // An empty table still gives its header line.
    const Outcome empty = Run({file, "vazia"});
    EXPECT_EQ(empty.out, "\"A\"\r\n");
}

// A non-database and a missing file are refused alike, with code 1, with and without a table
// argument. The message names the path and says it cannot be read.
TEST_F(LerBanco, RefusesAFileThatIsNoDatabaseSayingWhyInPortuguese) {
    const std::string text = dir->File("notas.txt");
    // 20000 bytes of text, longer than two pages of 8192, followed by a readable line.
    testdb::WriteBytes(text, std::string(20000, 'x') + "\nnão é um banco\n");
    for (const std::string& f : {text, dir->File("nao_existe.fdb")}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{f}, std::vector<std::string>{f, "CLIENTES"}}) {
            const Outcome o = Run(args);
            EXPECT_EQ(o.code, 1) << f << "\n" << o.err;
            EXPECT_EQ(o.out, "");
            EXPECT_NE(o.err.find(f), std::string::npos) << "names the file: " << o.err;
            EXPECT_NE(o.err.find("não pode ser lido"), std::string::npos) << o.err;
        }
    }
    // The two files get different reasons: "banco de dados" for the text, "não existe" for the
    // missing one.
    EXPECT_NE(Run({text}).err.find("banco de dados"), std::string::npos) << "the reason, not only the fact";
    EXPECT_NE(Run({dir->File("nao_existe.fdb")}).err.find("não existe"), std::string::npos);
}

// The holder keeps an engine connection on the copy only inside the block, so the last run shows
// that the refusal came from the open connection alone.
TEST_F(LerBanco, RefusesAFileAnEngineHoldsOpen) {
    const std::string held = dir->Copy(file, "em_uso.fdb");
    {
        testdb::IsqlHolder holder(held);
        ASSERT_TRUE(holder.Holding());
        const Outcome o = Run({held, "CLIENTES"});
        EXPECT_EQ(o.code, 1) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(held), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("outro programa"), std::string::npos) << o.err;
    }
    EXPECT_EQ(Run({held, "CLIENTES"}).code, 0) << "read once the engine lets go";
}

// A copy of the database with `patch` applied to its bytes.
std::string Patched(const std::string& original, const std::string& copy, const std::function<int(std::string&)>& patch) {
    std::string bytes = testdb::ReadBytes(original);
    EXPECT_GT(patch(bytes), 0) << copy << ": nothing to damage";
    testdb::WriteBytes(copy, bytes);
    return copy;
}

// The scans below step through the file at this stride. It must match the page size of
// CreateDatabase, or they land off page starts and Patched reports nothing to damage.
constexpr size_t kPageSize = 8192;  // testdb::CreateDatabase's

// The first CSV line with its CR LF, as a table with no readable rows gives it.
std::string HeaderOnly() {
    const std::string csv = kClientesCsv;
    return csv.substr(0, csv.find("\r\n") + 2);
}

// Two bytes read low byte first; for example, 0xF0 then 0xFF give 0xFFF0, which is 65520.
unsigned U16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// The name is pasted between single quotes, so it must be the stored upper-case name, without
// quotes of its own.
int RelationId(const std::string& file, const std::string& table) {
    return std::stoi(testdb::IsqlValue(file, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'"));
}

// Every data page of the table gets a first line that points past the page's
// end: that record is lost, the table's other records are read.
std::string FirstLinesDamaged(const std::string& original, const std::string& copy, const std::string& table) {
    // Read from the undamaged file, before the patch touches any byte.
    const unsigned relation = unsigned(RelationId(original, table));
    return Patched(original, copy, [&](std::string& bytes) {
        int hit = 0;
        // The bound skips a partial page at the end of the file.
        for (size_t at = 0; at + kPageSize <= bytes.size(); at += kPageSize) {
            // The page must be of type 5, have the table's relation in the two bytes at 20, and
            // have a nonzero line count at 22.
            if (bytes[at] != 5 || U16(bytes, at + 20) != relation || U16(bytes, at + 22) == 0) continue;
            // The first line's offset slot at 24 becomes 0xFFF0 (65520), far beyond an 8192-byte
            // page; its length at 26 is left as it was.
            bytes[at + 24] = static_cast<char>(0xF0);
            bytes[at + 25] = static_cast<char>(0xFF);
            ++hit;
        }
        return hit;
    });
}

// Damage gives code 6 for both the table and the listing, not a refusal.
TEST_F(LerBanco, ADamagedTableGivesItsReadableRowsReportsEachDamagedPageAndHasItsOwnExitCode) {
    const std::string damaged = FirstLinesDamaged(file, dir->File("danificado.fdb"), "CLIENTES");
    const Outcome table = Run({damaged, "CLIENTES"});
    EXPECT_EQ(table.code, 6) << table.err;
    // The first row sat on the damaged line; the others are given as in the undamaged file.
    std::string rest = kClientesCsv;
    // Ana's row is cut from "1,\"Ana" through its own CR LF. Row 3's line break is a bare LF, so
    // the cut cannot run into it.
    const size_t ana = rest.find("1,\"Ana");
    rest.erase(ana, rest.find("\r\n", ana) + 2 - ana);
    EXPECT_EQ(table.out, rest);
    const std::vector<std::string> lines = testdb::Lines(table.err);
    // Two lines also show that CLIENTES had one data page with records, since each damaged page
    // gets its own line.
    ASSERT_EQ(lines.size(), 2u) << table.err;  // the computed column's note, then the one damaged page
    EXPECT_EQ(lines[1].rfind("LerBanco: tabela CLIENTES: página ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("linha 0 fora dos limites da página"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("; 1 registro perdido"), std::string::npos) << lines[1];

    // The listing counts the two readable rows and repeats the same page line, without the
    // computed-column note.
    const Outcome list = Run({damaged});
    EXPECT_EQ(list.code, 6) << list.err;
    EXPECT_EQ(list.out, "CLIENTES\t2\nMinusc\t2\nVAZIA\t0\n");
    EXPECT_EQ(list.err, lines[1] + "\n");
    // Another table of the same file is read as usual.
    const Outcome other = Run({damaged, "\"Minusc\""});
    EXPECT_EQ(other.code, 0) << other.err;
    EXPECT_EQ(other.out, "\"X\"\r\n7\r\n\r\n");
    EXPECT_EQ(other.err, "");
}

TEST_F(LerBanco, ATableTheSystemTablesNoLongerDescribeStopsWithCode3AndTheOthersGoOn) {
    // CLIENTES' column rows in RDB$RELATION_FIELDS (relation 5) get a format that does not exist.
    const std::string damaged = Patched(file, dir->File("sistema.fdb"), [](std::string& bytes) {
        // For each record of relation 5 (offset at 24+4l, length at 26+4l): empty slots and
        // records whose flag word at +10 has 2, 4 or 16 set are skipped. Each remaining one that
        // holds the bytes "CLIENTES" gets 200 in its format byte at +12.
        int hit = 0;
        for (size_t at = 0; at + kPageSize <= bytes.size(); at += kPageSize) {
            if (bytes[at] != 5 || U16(bytes, at + 20) != 5) continue;
            for (unsigned l = 0; l < U16(bytes, at + 22); ++l) {
                const unsigned off = U16(bytes, at + 24 + 4 * l), len = U16(bytes, at + 26 + 4 * l);
                if (off == 0 || (U16(bytes, at + off + 10) & (2 | 4 | 16))) continue;
                if (bytes.substr(at + off, len).find("CLIENTES") == std::string::npos) continue;
                bytes[at + off + 12] = static_cast<char>(200);
                ++hit;
            }
        }
        return hit;
    });
    const Outcome table = Run({damaged, "CLIENTES"});
    // The error names the table and carries, after "parou: ", the reason given for it.
    EXPECT_EQ(table.code, 3) << table.err;
    EXPECT_NE(table.err.find("a leitura da tabela CLIENTES parou: Tabela CLIENTES: "), std::string::npos) << table.err;
    const Outcome list = Run({damaged});
    EXPECT_EQ(list.code, 3) << list.err;
    // The listing leaves out CLIENTES, keeps the other tables, and still exits with 3.
    EXPECT_EQ(list.out, "Minusc\t2\nVAZIA\t0\n");
    // The check puts the unreadable table on stdout as "ilegível" with the reason, instead of
    // counts.
    const Outcome check = Run({"--verificar", damaged});
    EXPECT_EQ(check.code, 3) << check.err;
    EXPECT_EQ(check.out.rfind("CLIENTES\tilegível: Tabela CLIENTES: ", 0), 0u) << check.out;
}

TEST_F(LerBanco, TheCheckPrintsEachTablesReadableAndLostRowsAndItsDamagedPages) {
    // A clean file reports zero lost rows for every table, including the empty one.
    const Outcome clean = Run({"--verificar", file});
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.out, "CLIENTES\tlegíveis: 3\tperdidas: 0\nMinusc\tlegíveis: 2\tperdidas: 0\nVAZIA\tlegíveis: 0\tperdidas: 0\n");
    EXPECT_EQ(clean.err, "");

    const std::string lines = FirstLinesDamaged(file, dir->File("linhas.fdb"), "CLIENTES");
    const Outcome counted = Run({"--verificar", lines});
    EXPECT_EQ(counted.code, 6) << counted.err;
    const std::vector<std::string> out = testdb::Lines(counted.out);
    // Four lines: CLIENTES' counts, its one damaged page indented under it, then Minusc and VAZIA.
    ASSERT_EQ(out.size(), 4u) << counted.out;
    EXPECT_EQ(out[0], "CLIENTES\tlegíveis: 2\tperdidas: 1");
    EXPECT_EQ(out[1].rfind("  página ", 0), 0u) << out[1];
    EXPECT_EQ(out[2], "Minusc\tlegíveis: 2\tperdidas: 0");
    EXPECT_EQ(counted.err, "") << "only the report, on the output";

    // A data page of the table zeroed: the one of its rows (its header is gone,
    // and with it the count), or the one of its blobs (the rows stay, their blobs null).
    const unsigned relation = unsigned(RelationId(file, "CLIENTES"));
    // A page is zeroed if it is the table's first data page where some record lacks flag 16
    // (ofRows true) or where none does (ofRows false). It returns after the first match, so
    // exactly one page is zeroed.
    auto zeroPage = [&](const std::string& copy, bool ofRows) {
        return Patched(file, dir->File(copy), [&](std::string& bytes) {
            for (size_t at = 0; at + kPageSize <= bytes.size(); at += kPageSize) {
                if (bytes[at] != 5 || U16(bytes, at + 20) != relation || U16(bytes, at + 22) == 0) continue;
                bool rows = false;
                for (unsigned l = 0; l < U16(bytes, at + 22); ++l)
                    if (const unsigned off = U16(bytes, at + 24 + 4 * l)) rows = rows || !(U16(bytes, at + off + 10) & 16);
                if (rows != ofRows) continue;
                std::fill(bytes.begin() + long(at), bytes.begin() + long(at + kPageSize), '\0');
                return 1;
            }
            return 0;
        });
    };
    const std::string noRows = zeroPage("linhas_zeradas.fdb", true);
    const Outcome unknown = Run({"--verificar", noRows});
    EXPECT_EQ(unknown.code, 6) << unknown.err;
    // With the row page gone, no header tells how many rows it held, so the loss is "desconhecida"
    // rather than a number.
    EXPECT_EQ(testdb::Lines(unknown.out).at(0), "CLIENTES\tlegíveis: 0\tperdidas: desconhecida") << unknown.out;
    EXPECT_NE(unknown.out.find("; perda desconhecida\n"), std::string::npos) << unknown.out;
    const Outcome none = Run({noRows, "CLIENTES"});
    EXPECT_EQ(none.code, 6) << none.err;
    // No row is readable, but the header is still written.
    EXPECT_EQ(none.out, HeaderOnly());

    const std::string noBlobs = zeroPage("blobs_zerados.fdb", false);
    const Outcome values = Run({"--verificar", noBlobs});
    EXPECT_EQ(values.code, 6) << values.err;
    // Ana's photo and note, and the empty ones of row 3 (stored blobs too).
    EXPECT_EQ(testdb::Lines(values.out).at(0), "CLIENTES\tlegíveis: 3\tperdidas: 0\tvalores perdidos: 4") << values.out;
    const Outcome nulls = Run({noBlobs, "CLIENTES"});
    EXPECT_EQ(nulls.code, 6) << nulls.err;
    std::string expected = kClientesCsv;
    // Each pair of blob fields is cut to empty ones, keeping the separators:
    // "true,0xCAFE,\"ção\",0.1" becomes "true,,,0.1".
    for (const char* gone : {",0xCAFE,\"ção\",", ",0x,\"\","}) expected.replace(expected.find(gone), std::strlen(gone), ",,,");
    EXPECT_EQ(nulls.out, expected);
}

// The redirections apply left to right: stderr first takes the captured stream, then stdout goes
// to /dev/full, where every write fails. Only the message about "saída" comes back, with exit code
// 5.
TEST_F(LerBanco, AnOutputThatCannotBeWrittenIsNotADoneRun) {
    // The empty suffix runs the listing; " CLIENTES" brings its own separating blank.
    for (const std::string& table : {std::string(), std::string(" CLIENTES")}) {
        int status = -1;
        const std::string err = testdb::Run(testdb::ShellQuote(LERBANCO) + " " + testdb::ShellQuote(file) + table +
                                                " 2>&1 >/dev/full",
                                            &status);
        EXPECT_EQ(status, 5) << table << ": " << err;
        EXPECT_NE(err.find("saída"), std::string::npos) << err;
    }
}

// Both help switches print the usage to stdout and exit with 0. Each wrong call (no arguments,
// three, --verificar alone or with a table) exits with 4, writes nothing to stdout, and puts the
// exit codes on stderr.
TEST_F(LerBanco, TellsItsUseAndExitCodes) {
    for (const char* help : {"-?", "--help"}) {
        const Outcome o = Run({help});
        EXPECT_EQ(o.code, 0) << help;
        EXPECT_NE(o.out.find("Uso: LerBanco ARQUIVO [TABELA]"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("LerBanco --verificar ARQUIVO"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("  6  "), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("Códigos de saída"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("CR LF"), std::string::npos) << o.out;
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{file, "A", "B"},
                                                 std::vector<std::string>{"--verificar"},
                                                 std::vector<std::string>{"--verificar", file, "CLIENTES"}}) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.code, 4);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("Códigos de saída"), std::string::npos) << o.err;
    }
}

}  // namespace
