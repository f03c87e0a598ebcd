// Rows and values that the destination refuses or that stretch the copy:
// small origins built from the origin schema, a few columns widened or
// loosened so that they can hold what the destination cannot take, and
// converted by the real program.
#include <filesystem>

#include "ConvFixture.h"
#include "ProgramCase.h"

namespace fs = std::filesystem;
using namespace faults;

namespace {

// The letters, one UTF-8 sequence each, cut into texts of at most n letters.
std::vector<std::string> Pieces(const std::string& utf8, size_t n) {
    // Starts with one empty piece, so an empty input gives one empty text and the first letter
    // always has a piece to go into.
    std::vector<std::string> pieces(1);
    size_t letters = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A byte starts a letter unless its top two bits are 10, the mark of a UTF-8 continuation
        // byte. A two-byte letter therefore counts once: its first byte starts it and its second
        // does not.
        const bool starts = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        // A new piece opens only on the first byte of a letter, and only when the current piece
        // already holds n letters, so a letter's bytes are never split between pieces. With n = 60
        // and 130 letters, the pieces hold 60, 60 and 10.
        if (starts && letters == n) {
            pieces.emplace_back();
            letters = 0;
        }
        // Counted after any reset, so the letter that opened a new piece is that piece's first.
        letters += starts ? 1 : 0;
        // Every byte, continuation or not, goes to the last piece.
        pieces.back() += utf8[i];
    }
    return pieces;
}

// Each product's name is one piece of at most 60 letters, and its Prod_Obs holds all the letters.
// The ids run on from the products into the four companies, so no company shares an id with
// another company.
std::string LettersInProducts() {
    std::string sql;
    int id = 1;
    // The check in EveryWin1252Letter expects exactly four products to match their piece and the
    // whole text, so this loop must keep one insert per piece.
    for (const std::string& p : Pieces(Win1252Letters(), 60))
        sql += "INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Obs) VALUES (" + std::to_string(id++) + ", " + SqlText(p) +
               ", " + SqlText(Win1252Letters()) + ");\n";
    // A fixed-length destination column gets letters too (Emp_UF is CHAR(2) there).
    for (const char* uf : {"ÇÃ", "ŒŸ", "€ß", "þÿ"})
        sql += "INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_UF) VALUES (" + std::to_string(id++) + ", " +
               SqlText(Win1252Letters().substr(0, 40)) + ", " + SqlText(uf) + ");\n";
    // The script is plain inserts, handed to MakeOrigin after the schema is built.
    return sql;
}

// 5 MiB of text: 5120 letters doubled ten times by the engine itself.
std::string FiveMegabyteText() {
    // Builds the 5 MiB Prod_Obs inside the engine, so the script itself carries only 5120 letters:
    // 5120 × 2^10 = 5,242,880 = 5 × 1024 × 1024. The FiveMegabyteText case checks that
    // OCTET_LENGTH in the origin equals that, so each letter must take one byte there.
    std::string base;
    // With n = 1 each element is one whole letter, so indexing below cycles through letters and
    // never cuts a multi-byte sequence.
    const std::vector<std::string> letters = Pieces(Win1252Letters(), 1);
    for (size_t i = 0; i < 5120; ++i) base += letters[i % letters.size()];
    // SET TERM makes ^ the script's terminator, so the semicolons inside EXECUTE BLOCK do not end
    // the statement early. The last line restores the semicolon.
    return "SET TERM ^;\n"
           "EXECUTE BLOCK AS DECLARE B BLOB SUB_TYPE TEXT; DECLARE I INTEGER = 0; BEGIN\n"
           "  B = " + SqlText(base) + ";\n"
           "  WHILE (I < 10) DO BEGIN B = B || B; I = I + 1; END\n"
           "  INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Obs) VALUES (1, 'Cinco megabytes', :B);\n"
           "END^\n"
           "SET TERM ;^\n";
}

// One row in every table, every column that allows it null.
const char* const kNulls =
    "INSERT INTO Emp VALUES (1, 'E', NULL, NULL, NULL, NULL);\n"
    "INSERT INTO Cli VALUES (1, 1, 'C', NULL, NULL, NULL, NULL);\n"
    "INSERT INTO Forn VALUES (1, NULL, 'F', NULL);\n"
    "INSERT INTO GrpNutr VALUES (1, 'GN', NULL);\n"
    "INSERT INTO GrpProd VALUES (1, 'GP');\n"
    "INSERT INTO Usr VALUES (1, 'u', NULL, NULL);\n"
    "INSERT INTO CliCont VALUES (1, 1, 'CC', NULL, NULL);\n"
    "INSERT INTO Prod VALUES (1, NULL, NULL, 'P', NULL, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO Nutr VALUES (1, NULL, 'N', NULL, NULL);\n"
    "INSERT INTO IcpGrpProd VALUES (1, 1);\n"
    "INSERT INTO Form VALUES (1, 1, 'S', NULL, NULL, NULL, NULL);\n"
    "INSERT INTO RelCliProd VALUES (1, 1, NULL);\n"
    "INSERT INTO RelProdNutr VALUES (1, 1, NULL);\n"
    "INSERT INTO RelFormNutr VALUES (1, 1, NULL, NULL, NULL);\n"
    "INSERT INTO RelFormProd VALUES (1, 1, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO RelFormProdNutr VALUES (1, 1, 1, NULL);\n";

// What the destination's row must satisfy: nulls kept, the documented fills.
const std::pair<const char*, const char*> kNullsKept[] = {
    {"Emp", "Emp_CNPJ IS NULL AND Emp_Cidade IS NULL AND Emp_UF IS NULL AND Emp_DtCad IS NULL"},
    {"Cli", "Cli_Email IS NULL AND Cli_Fone IS NULL AND Cli_DtCad IS NULL AND Cli_Prods_Moeda = 0"},
    {"Forn", "Emp_Id IS NULL AND Forn_Fone IS NULL"},
    {"GrpNutr", "GrpNutr_Ordem IS NULL"},
    // A null is left out of the insert, so the column's default fills it.
    {"Usr", "Usr_Nome IS NULL AND Usr_Ativo = 'T'"},
    {"CliCont", "CliCont_Fone IS NULL AND CliCont_Email IS NULL"},
    {"Prod", "GrpProd_Id IS NULL AND Forn_Id IS NULL AND Prod_Preco IS NULL AND Prod_MS IS NULL AND Prod_Obs IS NULL"
             " AND Prod_DtAlt IS NULL"},
    {"Nutr", "GrpNutr_Id IS NULL AND Nutr_Unid IS NULL AND Nutr_Casas IS NULL"},
    {"Form", "Form_Custo IS NULL AND Form_Data IS NULL AND Form_Obs IS NULL AND Form_Prods_Moeda = 0"},
    {"RelCliProd", "RelCliProd_Preco IS NULL"},
    {"RelProdNutr", "RelProdNutr_Valor IS NULL"},
    {"RelFormNutr", "RelFormNutr_Min IS NULL AND RelFormNutr_Max IS NULL AND RelFormNutr_Valor IS NULL"},
    {"RelFormProd", "RelFormProd_Min IS NULL AND RelFormProd_Max IS NULL AND RelFormProd_Qtd IS NULL"
                    " AND RelFormProd_RestrFixa = 'F' AND RelFormProd_SolInt = 'T'"},
    {"RelFormProdNutr", "RelFormProdNutr_Valor IS NULL"},
};

// Shorthand used by the cases: the single value that a select returns from a database file, as
// text.
std::string Value(const std::string& file, const std::string& select) { return testdb::IsqlValue(file, select); }

// Builds the origin from the schema and the case's SQL.
std::function<void(CaseFiles&)> Origin(std::string sql) {
    // The SQL is captured by value, so the returned builder keeps its own copy after Origin
    // returns. RunCase calls it later with the case's files.
    return [sql](CaseFiles& f) { MakeOrigin(f.origin, sql); };
}

// Each ProgramCase below becomes one instance of this parameterised test.
class Data : public ::testing::TestWithParam<ProgramCase> {};

// RunCase converts the case's origin with the real program and judges the outcome against the
// case's expectations.
TEST_P(Data, IsCopiedOrNamedInTheLog) { RunCase(GetParam()); }

// After the name and origin builder, each case lists expectations for RunCase. Cases with an error
// give exit code 2, the error class, a part of its message, a count and the text "Ocorreram
// erros". Clean cases give 0, empty texts and nullptr. An optional lambda adds checks of its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, Data,
    ::testing::Values(
        ProgramCase{"PrimaryKey",
                    Origin("ALTER TABLE Emp DROP CONSTRAINT PK_Emp;\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (7, 'Primeira');\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (7, 'Repetida');\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (8, 'Outra');\n"),
                    2, "EReconcileError", "violation of PRIMARY or UNIQUE KEY constraint \"PK_EMP\"", 1,
                    "Ocorreram erros", Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // The origin's key constraint is dropped, so two rows with key 7 exist
                        // there. The destination keeps PK_EMP and refuses the second, and the log
                        // must show the key value once.
                        EXPECT_EQ(r.log.Count("EReconcileError", "(\"EMP_ID\" = 7)"), 1) << "the log names the key";
                    }},
        ProgramCase{"Unique",
                    Origin("INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (1, 'ana');\n"
                           "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (2, 'ana');\n"
                           "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (3, 'bia');\n"),
                    2, "EReconcileError", "violation of PRIMARY or UNIQUE KEY constraint \"UQ_USR_LOGIN\"", 1,
                    "Ocorreram erros", Dest::Converted},
        ProgramCase{"ForeignKey",
                    Origin("INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (1, 'E');\n"
                           "INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome) VALUES (1, 1, 'C');\n"
                           "INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome) VALUES (1, 1, 'Contato');\n"
                           "INSERT INTO CliCont (CliCont_Id, Cli_Id, CliCont_Nome) VALUES (2, 99, 'Sem cliente');\n"),
                    2, "EReconcileError", "violation of FOREIGN KEY constraint \"FK_CLICONT_CLI\"", 1,
                    "Ocorreram erros", Dest::Converted},
        ProgramCase{"NotNull",
                    Origin("ALTER TABLE Emp ALTER Emp_Nome DROP NOT NULL;\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (1, 'E');\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (2, NULL);\n"),
                    2, "EDatabaseError", "Field 'EMP_NOME' must have a value", 1, "Ocorreram erros", Dest::Converted},
        // The value is logged and left out; the row, whose column allows null, is kept.
        ProgramCase{"TooLongForItsColumn",
                    Origin("ALTER TABLE Emp ALTER Emp_Cidade TYPE VARCHAR(80);\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_Cidade) VALUES "
                           "(1, 'E', 'São José dos Campos do Norte de Minas Gerais e Bahia');\n"),
                    2, "ERangeError", "is too long for field 'EMP_CIDADE'", 1, "Ocorreram erros", Dest::Converted,
                    false, true,
                    [](const CaseResult& r) {
                        // Emp_Cidade is widened to 80 only in the origin, so the long city exists
                        // there but not in the destination. The row survives with a null city, so
                        // no row is counted as rejected.
                        EXPECT_EQ(Value(r.files.destination, "SELECT COUNT(*) FROM Emp WHERE Emp_Cidade IS NULL AND Emp_Nome = 'E'"), "1");
                        EXPECT_EQ(r.log.Rejected(), 0);
                    }},
        // Left without its value, a required column then refuses the row.
        ProgramCase{"TooLongForARequiredColumn",
                    Origin("ALTER TABLE Emp ALTER Emp_Nome TYPE VARCHAR(100);\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (1, 'Empresa');\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (2, "
                           "'Empresa de nome tão comprido que não cabe nas sessenta letras do destino');\n"),
                    2, "ERangeError", "is too long for field 'EMP_NOME'", 1, "Ocorreram erros", Dest::Converted,
                    false, true,
                    [](const CaseResult& r) {
                        // Emp_Nome is NOT NULL, so after the too-long value is dropped, the insert
                        // fails again. There is exactly one of these row errors besides the range
                        // error.
                        EXPECT_EQ(r.log.Count("EDatabaseError", "Field 'EMP_NOME' must have a value"), 1);
                    }},
        ProgramCase{"TextThatIsNoNumber",
                    Origin("ALTER TABLE GrpNutr ALTER GrpNutr_Ordem TYPE VARCHAR(10);\n"
                           "INSERT INTO GrpNutr VALUES (1, 'Minerais', '3');\n"
                           "INSERT INTO GrpNutr VALUES (2, 'Vitaminas', 'abc');\n"),
                    2, "EConvertError", "'abc' is not a valid integer value for field 'GRPNUTR_ORDEM'", 1,
                    "Ocorreram erros", Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // The column is made VARCHAR in the origin, so it can hold 'abc', which is
                        // no integer for the destination's GrpNutr_Ordem.
                        EXPECT_EQ(r.log.Count("EConvertError", "'abc'"), 1);
                        // Every EConvertError must name both the column and the row's key, in this
                        // bracketed form.
                        for (const Section& s : r.log.sections)
                            for (const Failure& f : s.failures)
                                if (f.cls == "EConvertError") EXPECT_EQ(f.note, "[GRPNUTR_ORDEM] [GRPNUTR_ID = 2]");
                        // Text that is a number, '3', converts to the integer 3.
                        EXPECT_EQ(Value(r.files.destination, "SELECT GrpNutr_Ordem FROM GrpNutr WHERE GrpNutr_Id = 1"), "3");
                        // The row with 'abc' is kept with a null Ordem. COALESCE turns that null
                        // into -1 so it can be compared.
                        EXPECT_EQ(Value(r.files.destination, "SELECT COALESCE(GrpNutr_Ordem, -1) FROM GrpNutr WHERE GrpNutr_Id = 2"), "-1");
                    }},
        ProgramCase{"NumberTooLargeForASmallint",
                    Origin("ALTER TABLE Nutr ALTER Nutr_Casas TYPE INTEGER;\n"
                           "INSERT INTO Nutr (Nutr_Id, Nutr_Nome, Nutr_Casas) VALUES (1, 'Cabe', 32767);\n"
                           "INSERT INTO Nutr (Nutr_Id, Nutr_Nome, Nutr_Casas) VALUES (2, 'Grande', 40000);\n"
                           "INSERT INTO Nutr (Nutr_Id, Nutr_Nome, Nutr_Casas) VALUES (3, 'Negativo', -32769);\n"),
                    2, "ERangeError", "is not a valid value for field 'NUTR_CASAS'", 2, "Ocorreram erros",
                    Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // 32767 is the largest SMALLINT and fits. 40000 and -32769 each fall just
                        // outside, giving the case's count of 2 range errors.
                        EXPECT_EQ(Value(r.files.destination, "SELECT Nutr_Casas FROM Nutr WHERE Nutr_Id = 1"), "32767");
                    }},
        // Columns declared in other character sets arrive as the same letters; a
        // letter WIN1252 cannot hold is an error of that value, named by its row.
        ProgramCase{"TextsInOtherCharacterSets",
                    // A column's character set stays what it was made with: made anew.
                    Origin("ALTER TABLE Prod DROP Prod_Nome;\n"
                           "ALTER TABLE Prod ADD Prod_Nome VARCHAR(60) CHARACTER SET UTF8 NOT NULL;\n"
                           "ALTER TABLE Emp DROP Emp_Cidade;\n"
                           "ALTER TABLE Emp ADD Emp_Cidade VARCHAR(40) CHARACTER SET ISO8859_1;\n"
                           "ALTER TABLE Forn DROP Forn_Fone;\n"
                           "ALTER TABLE Forn ADD Forn_Fone VARCHAR(20) CHARACTER SET NONE;\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_Cidade) VALUES (1, 'Empresa', 'São Paulo ü');\n"
                           "INSERT INTO Forn (Forn_Id, Forn_Nome, Forn_Fone) VALUES (1, 'F', x'28313129E7');\n"
                           "INSERT INTO Prod (Prod_Id, Prod_Nome) VALUES (1, 'Feijão € “novo”');\n"
                           "INSERT INTO Prod (Prod_Id, Prod_Nome) VALUES (2, 'Ω ômega');\n"),
                    2, "EConvertError", "holds a character (Ω, U+03A9) that the character set WIN1252 of field 'PROD_NOME'", 1,
                    "Ocorreram erros", Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // These origin columns were rebuilt in UTF8, ISO8859_1 and NONE, and the
                        // destination must hold the same letters.
                        const std::string& d = r.files.destination;
                        // The euro sign and curly quotes exist in WIN1252, so this row arrives
                        // intact.
                        EXPECT_EQ(Value(d, "SELECT COUNT(*) FROM Prod WHERE Prod_Id = 1 AND Prod_Nome = 'Feijão € “novo”'"), "1");
                        EXPECT_EQ(Value(d, "SELECT COUNT(*) FROM Emp WHERE Emp_Cidade = 'São Paulo ü'"), "1");
                        // Casting to OCTETS compares raw bytes as hex. The NONE column's bytes
                        // must arrive unchanged, with no character-set translation.
                        EXPECT_EQ(Value(d, "SELECT CAST(Forn_Fone AS VARCHAR(20) CHARACTER SET OCTETS) FROM Forn"), "28313129E7")
                            << "NONE keeps its bytes";
                        // The value, then the row: a name is required.
                        int named = 0;
                        // Counts two log entries for product 2: the value error, noted with column
                        // and key, and the rejection of its row, noted with the key alone.
                        for (const Section& s : r.log.sections)
                            for (const Failure& f : s.failures) {
                                // The bool comparison adds 1 only for an exact note, so a wrong
                                // note keeps the count below 2.
                                if (f.cls == "EConvertError") named += f.note == "[PROD_NOME] [PROD_ID = 2]";
                                if (f.RowRejected()) named += f.note == "[PROD_ID = 2]";
                            }
                        // Both entries must be found once each.
                        EXPECT_EQ(named, 2) << r.outcome.out;
                    }},
        // Up to the largest scaled 64-bit integer, not a margin below it.
        ProgramCase{"DoublesNearTheTopOfNumeric18",
                    Origin("ALTER TABLE Form DROP Form_Custo;\n"
                           "ALTER TABLE Form ADD Form_Custo DOUBLE PRECISION;\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (1, 'E');\n"
                           "INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome) VALUES (1, 1, 'C');\n"
                           "INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Custo) VALUES (1, 1, 'A', 922337203685477);\n"
                           "INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Custo) VALUES (2, 1, 'B', 921000000000000);\n"
                           "INSERT INTO Form (Form_Id, Cli_Id, Form_Nome, Form_Custo) VALUES (3, 1, 'C', 1e15);\n"),
                    2, "ERangeError", "is not a valid value for field 'FORM_CUSTO'", 1, "Ocorreram erros",
                    Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // LIST over an ordered subquery gives a fixed order. The destination keeps
                        // four decimals, so a cost is stored as value × 10^4 in 64 bits.
                        // 922337203685477 × 10^4 = 9223372036854770000 fits below
                        // 9223372036854775807. 1e15 × 10^4 = 1e19 does not fit, so Form 3's cost
                        // is left null (shown as -1.0000).
                        EXPECT_EQ(Value(r.files.destination,
                                        "SELECT CAST(LIST(Form_Id || ':' || COALESCE(Form_Custo, -1), ' ') AS VARCHAR(200)) "
                                        "FROM (SELECT * FROM Form ORDER BY Form_Id)"),
                                  "1:922337203685477.0000 2:921000000000000.0000 3:-1.0000");
                    }},
        // Numbers as people type them: a lone decimal comma, never a thousands guess.
        ProgramCase{"DecimalComma",
                    Origin("ALTER TABLE Prod ALTER Prod_Preco TYPE VARCHAR(30);\n"
                           "INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Preco) VALUES (1, 'A', '12,5');\n"
                           "INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Preco) VALUES (2, 'B', '1.234,56');\n"
                           "INSERT INTO Prod (Prod_Id, Prod_Nome, Prod_Preco) VALUES (3, 'C', ' 7.25 ');\n"),
                    2, "EConvertError", "'1.234,56' is not a valid number for field 'PROD_PRECO'", 1, "Ocorreram erros",
                    Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // '12,5' has one comma and no point, so it is read as 12.5. '1.234,56'
                        // mixes both marks and is refused, leaving a null. ' 7.25 ' is read with
                        // its spaces ignored as 7.25.
                        EXPECT_EQ(Value(r.files.destination,
                                        "SELECT CAST(LIST(Prod_Id || ':' || COALESCE(Prod_Preco, -1), ' ') AS VARCHAR(200)) "
                                        "FROM (SELECT * FROM Prod ORDER BY Prod_Id)"),
                                  "1:12.5000 2:-1.0000 3:7.2500");
                    }},
        // One value of 8000 letters: the log quotes a hundred and says how long it was.
        ProgramCase{"AValueOfEightThousandLetters",
                    Origin("ALTER TABLE Emp ALTER Emp_Cidade TYPE VARCHAR(8000);\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome, Emp_Cidade) VALUES (1, 'E', LPAD('', 8000, 'x'));\n"),
                    2, "ERangeError", "…' (8000 characters) is too long for field 'EMP_CIDADE'", 1, "Ocorreram erros",
                    Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // No output line may reach 400 bytes, so the 8000-letter value can appear
                        // only shortened, with its length given in the message.
                        for (const std::string& line : Lines(r.outcome.out)) EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
                    }},
        ProgramCase{"EveryWin1252Letter", Origin(LettersInProducts()), 0, "", nullptr, 0, "", Dest::Converted, false,
                    true,
                    [](const CaseResult& r) {
                        // Same bytes: the engine's hashes of every text agree; and the texts read
                        // back as the letters they were written from.
                        for (const char* sql :
                             {"SELECT CAST(LIST(Prod_Id || ':' || HASH(Prod_Nome) || ':' || HASH(Prod_Obs), ',') AS VARCHAR(2000)) "
                              "FROM (SELECT * FROM Prod ORDER BY Prod_Id)",
                              "SELECT CAST(LIST(Emp_Id || ':' || HASH(Emp_Nome) || ':' || HASH(TRIM(Emp_UF)), ',') AS VARCHAR(2000)) "
                              "FROM (SELECT * FROM Emp ORDER BY Emp_Id)"})
                            EXPECT_EQ(Value(r.files.destination, sql), Value(r.files.origin, sql)) << sql;
                        // Each piece must match exactly one product that also carries the whole
                        // text in Prod_Obs. Four pieces must each be found once.
                        int n = 0;
                        for (const std::string& p : Pieces(Win1252Letters(), 60))
                            n += std::stoi(Value(r.files.destination, "SELECT COUNT(*) FROM Prod WHERE Prod_Nome = " + SqlText(p) +
                                                                          " AND Prod_Obs = " + SqlText(Win1252Letters())));
                        EXPECT_EQ(n, 4);
                        // Emp_UF is CHAR(2), and the two-letter value must compare equal with no
                        // padding or lost letter.
                        EXPECT_EQ(Value(r.files.destination, "SELECT COUNT(*) FROM Emp WHERE Emp_UF = 'ŒŸ'"), "1");
                    }},
        ProgramCase{"FiveMegabyteText", Origin(FiveMegabyteText()), 0, "", nullptr, 0, "", Dest::Converted, false,
                    true,
                    [](const CaseResult& r) {
                        // The length and the hash in one value, so a single comparison checks
                        // both.
                        const std::string sql = "SELECT OCTET_LENGTH(Prod_Obs) || ':' || HASH(Prod_Obs) FROM Prod";
                        // The origin must first be the full 5 MiB, or the comparison below would
                        // prove little.
                        const std::string o = Value(r.files.origin, sql);
                        EXPECT_EQ(o.substr(0, o.find(':')), std::to_string(5 * 1024 * 1024));
                        // Same length and same hash in the destination: the large text arrives
                        // whole.
                        EXPECT_EQ(Value(r.files.destination, sql), o);
                    }},
        ProgramCase{"NullInEveryColumnThatAllowsIt", Origin(kNulls), 0, "", nullptr, 0, "", Dest::Converted, false,
                    true,
                    [](const CaseResult& r) {
                        // kNulls gives each table one row, so every condition must match exactly
                        // that row.
                        for (const auto& [table, kept] : kNullsKept)
                            EXPECT_EQ(Value(r.files.destination, std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + kept),
                                      "1")
                                << table << ": " << kept;
                    }},
        ProgramCase{"KeysAtTheIntegerLimits",
                    Origin("INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (2147483647, 'Maior');\n"
                           "INSERT INTO Emp (Emp_Id, Emp_Nome) VALUES (-2147483648, 'Menor');\n"
                           "INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome) VALUES (2147483646, 2147483647, 'C');\n"
                           "INSERT INTO Cli (Cli_Id, Emp_Id, Cli_Nome) VALUES (2147483647, -2147483648, 'D');\n"),
                    0, "", nullptr, 0, "", Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // Each generator must reach the largest key copied, 2147483647, whether
                        // that key belongs to the first or the second row. The negative key
                        // -2147483648 does not lower it.
                        for (const char* g : {"Gen_Emp", "Gen_Cli"})
                            EXPECT_EQ(Value(r.files.destination, std::string("SELECT GEN_ID(") + g + ", 0) FROM RDB$DATABASE"),
                                      "2147483647")
                                << g;
                    }},
        // A BIGINT origin key above the destination's INTEGER: the value fails,
        // and the key column left without it refuses the row.
        ProgramCase{"BigintKeyAboveTheIntegerRange",
                    Origin("ALTER TABLE Usr DROP CONSTRAINT PK_Usr;\n"
                           "ALTER TABLE Usr ALTER Usr_Id TYPE BIGINT;\n"
                           "ALTER TABLE Usr ADD CONSTRAINT PK_Usr PRIMARY KEY (Usr_Id);\n"
                           "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (2147483647, 'cabe');\n"
                           "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (3000000000, 'grande');\n"),
                    2, "ERangeError", "3000000000 is not a valid value for field 'USR_ID'", 1, "Ocorreram erros",
                    Dest::Converted, false, true,
                    [](const CaseResult& r) {
                        // The 3000000000 key fails as a value, and the row then fails because its
                        // key column is left empty.
                        EXPECT_EQ(r.log.Count("EDatabaseError", "Field 'USR_ID' must have a value"), 1);
                        // Only the key that fit, 2147483647, sets the generator.
                        EXPECT_EQ(Value(r.files.destination, "SELECT GEN_ID(Gen_Usr, 0) FROM RDB$DATABASE"), "2147483647");
                    }}),
    CaseName());

// A structure of the new product with columns the origin lacks: a NOT NULL one
// with a default takes it, and an ARRAY one is left out with a warning,
// without crashing the copy of its table; an ARRAY column of the origin too.
TEST_F(ConvFixture, NewColumnsOfTheStructureTakeTheirDefaultsOrAreLeftOut) {
    // A new origin and destination file in the fixture's directory.
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    // Usr_Nivel is nullable in the origin, so user 1 has none and user 2 has 3. GrpProd gets an
    // ARRAY column, which must be left out of the copy.
    MakeOrigin(origin, "ALTER TABLE Usr ADD Usr_Nivel SMALLINT;\n"
                       "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (1, 'ana');\n"
                       "INSERT INTO Usr (Usr_Id, Usr_Login, Usr_Nivel) VALUES (2, 'bia', 3);\n"
                       "INSERT INTO GrpNutr (GrpNutr_Id, GrpNutr_Nome) VALUES (1, 'Minerais');\n"
                       "ALTER TABLE GrpProd ADD GrpProd_Cores INTEGER[3];\n"
                       "INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (1, 'Grãos');\n"
                       "INSERT INTO GrpProd (GrpProd_Id, GrpProd_Nome) VALUES (2, 'Óleos');\n");
    // The copied structure gets its own new columns: Usr_Nivel NOT NULL with default 1, and an
    // ARRAY column in GrpNutr.
    const std::string structure = CopyOfStructure();
    testdb::Isql(structure, "ALTER TABLE Usr ADD Usr_Nivel SMALLINT DEFAULT 1 NOT NULL;\n"
                            "ALTER TABLE GrpNutr ADD GrpNutr_Faixa INTEGER[2];\n");
    // Counted before the run, so ExpectRowsAccounted can match every origin row to a copied or
    // logged one.
    const Counts before = RowCounts(origin);

    // Drives the window as a user would: the files, the altered structure, then the convert
    // button. Disconnect follows only after the run.
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(structure));
    w.show();
    w.btnConvClick();
    Disconnect();

    const ParsedLog log = ParseLog(Lines(w.LogLines()));
    // Unsupported columns must not count as run errors.
    EXPECT_EQ(w.Run().Erro(), 0) << w.LogLines().join("\n").toStdString();
    EXPECT_EQ(log.Count("EDatabaseError", "Coluna GRPNUTR.GRPNUTR_FAIXA do tipo ARRAY não é suportada: fica fora da cópia"), 1);
    EXPECT_EQ(log.Count("EDatabaseError", "Coluna GRPPROD.GRPPROD_CORES do tipo ARRAY não é suportada: fica fora da cópia"), 1);
    // Warnings, not errors: exactly three.
    EXPECT_EQ(w.Run().Aviso(), 3) << "the two columns, and the table new in the product";
    ExpectValid(destination, false);
    const Accounting a = ExpectRowsAccounted(log, before, RowCounts(destination));
    // User 1's missing level took the structure's default 1. User 2 kept 3.
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT CAST(LIST(Usr_Id || ':' || Usr_Nivel, ' ') AS VARCHAR(40)) "
                                             "FROM (SELECT * FROM Usr ORDER BY Usr_Id)"),
              "1:1 2:3");
    // The GrpNutr row was still copied, with its ARRAY column left null.
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT GrpNutr_Nome FROM GrpNutr WHERE GrpNutr_Faixa IS NULL"), "Minerais");
    // The fixture records the case's exit code and row accounting under this name.
    Report("NewColumnsOfTheStructure", "", ExitCode, a);
}

// The same key into a destination whose key column is BIGINT: copied, and its
// generator set above the 32-bit range.
TEST_F(ConvFixture, ABigintKeyAboveTheIntegerRangeSetsItsGenerator) {
    // New origin and destination files for this case.
    const std::string origin = dir.File("origem.fdb"), destination = dir.File("destino.rv10db");
    // The same three statements are run on the origin and on the structure, so both declare Usr_Id
    // BIGINT. The key must be dropped and added again around the type change.
    const std::string bigint =
        "ALTER TABLE Usr DROP CONSTRAINT PK_Usr;\n"
        "ALTER TABLE Usr ALTER Usr_Id TYPE BIGINT;\n"
        "ALTER TABLE Usr ADD CONSTRAINT PK_Usr PRIMARY KEY (Usr_Id);\n";
    // One key at the top of INTEGER and one above it. Both must now be copied.
    MakeOrigin(origin, bigint +
                           "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (2147483647, 'cabe');\n"
                           "INSERT INTO Usr (Usr_Id, Usr_Login) VALUES (3000000000, 'grande');\n");
    // The structure gets the BIGINT key, so the destination can hold 3000000000.
    const std::string structure = CopyOfStructure();
    testdb::Isql(structure, bigint);
    const Counts before = RowCounts(origin);
    // A dump taken before the run, compared after it, shows that the conversion leaves the origin
    // unchanged.
    const std::string dump = Dump(origin);

    // Same window sequence as in the case above: files, structure, show, convert, then Disconnect.
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(destination)});
    w.edtEstr->SetFileName(QString::fromStdString(structure));
    w.show();
    w.btnConvClick();
    Disconnect();

    const ParsedLog log = ParseLog(Lines(w.LogLines()));
    // A clean run: no errors in the run, none in the log, exit code 0, and no message boxes shown.
    EXPECT_EQ(w.Run().Erro(), 0) << w.LogLines().join("\n").toStdString();
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(ExitCode, 0);
    EXPECT_TRUE(boxes.empty());
    // The text in the log view must not contain a password.
    ExpectNoPassword(w.LogLines().join("\n").toStdString(), "the log view");
    ExpectValid(destination, false);
    // Every origin row must be accounted for in the destination's counts.
    const Accounting a = ExpectRowsAccounted(log, before, RowCounts(destination));
    // The generator is set past the 32-bit range, to the largest key.
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT GEN_ID(Gen_Usr, 0) FROM RDB$DATABASE"), "3000000000");
    EXPECT_EQ(testdb::IsqlValue(destination, "SELECT MAX(Usr_Id) FROM Usr"), "3000000000");
    // Still the same dump, and the origin still passes validation.
    EXPECT_EQ(Dump(origin), dump);
    ExpectValid(origin, false);
    // Recorded under this case's own name for the fixture's report.
    Report("BigintKeyInABigintDestination", "", ExitCode, a);
}

}  // namespace
