// LerBanco as a process: the listing of a small database, one table as CSV
// byte for byte, table names read as the engine reads them, and the exit
// codes and Portuguese messages of a refused file, a missing table and a
// wrong call.
#include <gtest/gtest.h>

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

const char kClientesCsv[] =
    "\"ID\",\"NOME\",\"SIGLA\",\"SALDO\",\"DESDE\",\"ATIVO\",\"FOTO\",\"NOTA\",\"PESO\",\"HORA\",\"QUANDO\"\r\n"
    "1,\"Ana \"\"A\"\"\",\"AB  \",-0.05,2001-02-03,true,0xCAFE,\"ção\",0.1,04:05:06.7890,2001-02-03 04:05:06.7890\r\n"
    "2,,,-19987654.33,,false,,,,,\r\n"
    "3,\"vírgula, e\nlinha\",\"    \",0.00,0001-01-01,,0x,\"\",1e+300,23:59:59.9999,9999-12-31 23:59:59.9999\r\n";

class LerBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new testdb::TempDir;
        file = dir->File("pequeno.fdb");
        testdb::CreateDatabase(file, kSchema);
    }
    static void TearDownTestSuite() { delete dir; }

    static Outcome Run(const std::vector<std::string>& args) {
        testdb::ProgramRun run;
        run.program = LERBANCO;
        run.args = args;
        run.home = dir->File("casa");
        run.timeoutMs = 60000;
        Outcome o = testdb::RunProgram(run);
        EXPECT_TRUE(o.finished && !o.crashed) << o.err;
        return o;
    }

    static testdb::TempDir* dir;
    static std::string file;
};
testdb::TempDir* LerBanco::dir = nullptr;
std::string LerBanco::file;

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
    const Outcome quoted = Run({file, "\"Minusc\""});
    EXPECT_EQ(quoted.out, "\"X\"\r\n7\r\n\r\n");
    const Outcome empty = Run({file, "vazia"});
    EXPECT_EQ(empty.out, "\"A\"\r\n");
}

TEST_F(LerBanco, RefusesAFileThatIsNoDatabaseSayingWhyInPortuguese) {
    const std::string text = dir->File("notas.txt");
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
    EXPECT_NE(Run({text}).err.find("banco de dados"), std::string::npos) << "the reason, not only the fact";
    EXPECT_NE(Run({dir->File("nao_existe.fdb")}).err.find("não existe"), std::string::npos);
}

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

// Every data page of the table gets a first line that points past the page's
// end: damage the reader must stop at, for that table only.
std::string Damaged(const std::string& original, const std::string& copy, const std::string& table) {
    const int relation = std::stoi(testdb::IsqlValue(original, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'"));
    std::string bytes = testdb::ReadBytes(original);
    const size_t pageSize = 8192;  // testdb::CreateDatabase's
    int hit = 0;
    for (size_t at = 0; at + pageSize <= bytes.size(); at += pageSize) {
        const auto u16 = [&](size_t o) { return static_cast<unsigned char>(bytes[at + o]) | static_cast<unsigned char>(bytes[at + o + 1]) << 8; };
        if (bytes[at] != 5 || u16(20) != relation || u16(22) == 0) continue;
        bytes[at + 24] = static_cast<char>(0xF0);
        bytes[at + 25] = static_cast<char>(0xFF);
        ++hit;
    }
    EXPECT_GT(hit, 0) << "no data page of " << table;
    testdb::WriteBytes(copy, bytes);
    return copy;
}

TEST_F(LerBanco, ATableThatStopsMidReadHasItsOwnExitCodeAndTheOthersGoOn) {
    const std::string damaged = Damaged(file, dir->File("danificado.fdb"), "CLIENTES");
    const Outcome table = Run({damaged, "CLIENTES"});
    EXPECT_EQ(table.code, 3) << table.err;
    EXPECT_NE(table.err.find("CLIENTES"), std::string::npos) << table.err;
    EXPECT_EQ(table.out.find("Ana"), std::string::npos) << "no row from a damaged page";
    const Outcome list = Run({damaged});
    EXPECT_EQ(list.code, 3) << list.err;
    EXPECT_EQ(list.out, "Minusc\t2\nVAZIA\t0\n");
    EXPECT_NE(list.err.find("CLIENTES"), std::string::npos) << list.err;
    // Another table of the same file is read as usual.
    const Outcome other = Run({damaged, "\"Minusc\""});
    EXPECT_EQ(other.code, 0) << other.err;
    EXPECT_EQ(other.out, "\"X\"\r\n7\r\n\r\n");
}

TEST_F(LerBanco, AnOutputThatCannotBeWrittenIsNotADoneRun) {
    for (const std::string& table : {std::string(), std::string(" CLIENTES")}) {
        int status = -1;
        const std::string err = testdb::Run(testdb::ShellQuote(LERBANCO) + " " + testdb::ShellQuote(file) + table +
                                                " 2>&1 >/dev/full",
                                            &status);
        EXPECT_EQ(status, 5) << table << ": " << err;
        EXPECT_NE(err.find("saída"), std::string::npos) << err;
    }
}

TEST_F(LerBanco, TellsItsUseAndExitCodes) {
    for (const char* help : {"-?", "--help"}) {
        const Outcome o = Run({help});
        EXPECT_EQ(o.code, 0) << help;
        EXPECT_NE(o.out.find("Uso: LerBanco ARQUIVO [TABELA]"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("Códigos de saída"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("CR LF"), std::string::npos) << o.out;
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{file, "A", "B"}}) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.code, 4);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("Códigos de saída"), std::string::npos) << o.err;
    }
}

}  // namespace
