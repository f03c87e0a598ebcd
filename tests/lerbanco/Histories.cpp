// The histories, as isql-fb scripts.
#include "Histories.h"

#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <stdexcept>

#include "Isql.h"
#include "Shell.h"

namespace lerbanco_test {

namespace {

// Every type the reader gives, NULL, the extremes, quotes, commas and line
// breaks, texts of several character sets, and the two kinds of column it leaves out.
const char kTypes[] = R"(SET TERM ^;
CREATE TABLE TIPOS (
  ID INTEGER NOT NULL, PEQ SMALLINT, INTE INTEGER, GRANDE BIGINT,
  N41 NUMERIC(4,1), N92 NUMERIC(9,2), N184 NUMERIC(18,4), D182 DECIMAL(18,2),
  FLUT FLOAT, DUPLO DOUBLE PRECISION, DIA DATE, HORA TIME, MOMENTO TIMESTAMP,
  C10 CHAR(10), V50 VARCHAR(50), VU VARCHAR(20) CHARACTER SET UTF8, CU CHAR(5) CHARACTER SET UTF8,
  VISO VARCHAR(20) CHARACTER SET ISO8859_1, VNONE VARCHAR(20) CHARACTER SET NONE,
  COCT CHAR(4) CHARACTER SET OCTETS, VOCT VARCHAR(8) CHARACTER SET OCTETS,
  TEXTO BLOB SUB_TYPE TEXT, TEXTOU BLOB SUB_TYPE TEXT CHARACTER SET UTF8, BIN BLOB SUB_TYPE BINARY,
  LOGICO BOOLEAN, CALC COMPUTED BY (INTE * 2), VETOR INTEGER[3], "Misto" VARCHAR(10),
  VCIR VARCHAR(20) CHARACTER SET WIN1251, TISO BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1)^
INSERT INTO TIPOS (ID) VALUES (1)^
INSERT INTO TIPOS (ID, PEQ, INTE, GRANDE, N41, N92, N184, D182, FLUT, DUPLO, DIA, HORA, MOMENTO, C10, V50, VU, CU,
  VISO, VNONE, COCT, VOCT, TEXTO, TEXTOU, BIN, LOGICO, "Misto", VCIR, TISO)
VALUES (2, -32768, 2147483647, -9223372036854775808, -3276.8, -0.05, 922337203685477.5807,
  -19987654.33, 0.1, -2.5e-300, '0001-01-01', '23:59:59.9999', '9999-12-31 23:59:59.9999',
  'a"b,c', 'linha1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'linha2, "aspas"', 'ação ü €', 'çé', 'ãé', 'nada',
  x'00FF10', x'DEADBEEF', 'texto com ção', '日本語 e ação', x'000102FF', TRUE, 'Misto', 'Привет, мир', 'blob em latim: ãõç ÿ')^
INSERT INTO TIPOS (ID, PEQ, INTE, GRANDE, N41, N92, N184, D182, FLUT, DUPLO, DIA, HORA, MOMENTO, C10, V50, VU, CU,
  VISO, VNONE, COCT, VOCT, TEXTO, TEXTOU, BIN, LOGICO, "Misto")
VALUES (3, 32767, -2147483648, 9223372036854775807, -0.1, 0, -0.0001,
  0, 3.4e38, 0.30000000000000004, '9999-12-31', '00:00:00', '0001-01-01 00:00:00',
  '', '', '', '', '', '', x'', x'', '', '', x'', FALSE, '')^
EXECUTE BLOCK AS DECLARE I INT = 4; BEGIN
  WHILE (I < 200) DO BEGIN
    INSERT INTO TIPOS (ID, PEQ, INTE, GRANDE, N41, N92, N184, D182, FLUT, DUPLO, DIA, HORA, MOMENTO, C10, V50, VU,
      VISO, TEXTO, LOGICO, VCIR, TISO)
    VALUES (:I, :I - 100, :I * 1000003, :I * -987654321987, :I / 10.0 - 5, :I * 1.07 - 100, :I / 7.0, :I * 12345.67,
      :I / 3.0, :I / 7.0e0, DATEADD(:I * 37 DAY TO DATE '1990-01-01'), DATEADD(:I * 3777 SECOND TO TIME '00:00:00'),
      DATEADD(:I * 777777 SECOND TO TIMESTAMP '2000-01-01 00:00:00'), 'c' || :I, 'valor ' || :I, 'ü' || :I,
      'é' || :I, IIF(MOD(:I, 3) = 0, NULL, 'texto ' || :I), MOD(:I, 2) = 0, 'Ж' || :I, 'ñ' || :I);
    I = I + 1;
  END
END^
CREATE TABLE "Ações" ("Preço" NUMERIC(9,2), "Descrição, ""curta""" VARCHAR(10))^
INSERT INTO "Ações" VALUES (1.5, 'uma')^
INSERT INTO "Ações" VALUES (NULL, 'duas')^
CREATE TABLE HIST (ID INTEGER NOT NULL, NOME VARCHAR(200), VALOR NUMERIC(12,2), OBS VARCHAR(1000), DT TIMESTAMP)^
EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 3000) DO BEGIN
  INSERT INTO HIST VALUES (:I, 'nome ' || :I, :I * 1.25, RPAD('', 900, 'abcdefghij' || :I),
    DATEADD(:I MINUTE TO TIMESTAMP '2020-01-01 00:00'));
  I = I + 1; END END^
CREATE TABLE EVOL (ID INTEGER NOT NULL, PRECO NUMERIC(9,2), NOME VARCHAR(200), COD CHAR(10), QTD SMALLINT,
  VELHA INTEGER)^
EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 60) DO BEGIN
  INSERT INTO EVOL VALUES (:I, :I * 100.25 - 3000, 'nome ' || :I, 'c' || :I, :I - 30, :I * 3); I = I + 1; END END^
COMMIT^
ALTER TABLE EVOL ADD NOVA INTEGER^
ALTER TABLE EVOL ADD FIXA INTEGER DEFAULT 7 NOT NULL^
ALTER TABLE EVOL ADD DESDE DATE DEFAULT '2020-01-02' NOT NULL^
ALTER TABLE EVOL ADD TXT VARCHAR(20) DEFAULT 'padrão' NOT NULL^
ALTER TABLE EVOL ADD TALVEZ INTEGER DEFAULT 42^
COMMIT^
INSERT INTO EVOL (ID, PRECO, NOME, COD, QTD, VELHA, NOVA) VALUES (100, 1.5, 'depois', 'd', 5, 9, 1)^
UPDATE EVOL SET NOME = NOME || ' mudou' WHERE MOD(ID, 4) = 0^
COMMIT^
ALTER TABLE EVOL DROP VELHA^
ALTER TABLE EVOL ALTER COLUMN PRECO TYPE NUMERIC(18,2)^
ALTER TABLE EVOL ALTER COLUMN NOME TYPE VARCHAR(300)^
ALTER TABLE EVOL ALTER COLUMN COD TYPE CHAR(20)^
ALTER TABLE EVOL ALTER COLUMN QTD TYPE BIGINT^
COMMIT^
INSERT INTO EVOL (ID, PRECO, NOME, COD, QTD) VALUES (101, 12345678901234.56, RPAD('', 300, 'longo'), 'cod vinte',
  9000000000)^
UPDATE EVOL SET COD = 'mudado' WHERE MOD(ID, 6) = 1^
COMMIT^
ALTER TABLE EVOL ADD DEPOIS BIGINT DEFAULT -1 NOT NULL^
COMMIT^
)";

// Long texts need an 8-bit connection: in UTF-8 the engine counts four bytes a
// character and refuses them. No byte repeats in these texts, so the record
// compression cannot shrink them below a page.
std::string BigScript(bool manyPointerPages, int levelTwoBlocks) {
    std::string s = R"(SET TERM ^;
CREATE TABLE LONGA (ID INTEGER NOT NULL, TXT VARCHAR(32000), N INTEGER)^
EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 40) DO BEGIN
  INSERT INTO LONGA VALUES (:I, RPAD('', 3000 + :I * 500, 'abcdefghijklmnopqrstuvwxyz0123456789-' || :I), :I);
  I = I + 1; END END^
CREATE TABLE BLOBS (ID INTEGER NOT NULL, B BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY)^
INSERT INTO BLOBS VALUES (1, 'curto: nivel 0', x'0102')^
INSERT INTO BLOBS VALUES (2, '', x'')^
INSERT INTO BLOBS (ID, B, BB) SELECT 3, LIST(S, ''), LIST(U, '') FROM (WITH RECURSIVE R AS
  (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 30)
  SELECT RPAD('', 4000, 'bloco ' || N || ' ') AS S, GEN_UUID() AS U FROM R)^
INSERT INTO BLOBS (ID, B) SELECT 4, LIST(S, '') FROM (WITH RECURSIVE R AS
  (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < )" +
                    std::to_string(levelTwoBlocks) + R"()
  SELECT RPAD('', 32000, 'nivel dois ' || N || ' ') AS S FROM R)^
)";
    // MUITAS exists only when the flag is set: 7000 rows of 1200 characters. For the 4096 history,
    // the compare test expects this table to need at least two pointer pages.
    if (manyPointerPages)
        s += R"(CREATE TABLE MUITAS (ID INTEGER NOT NULL, TXT VARCHAR(2000))^
EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 7000) DO BEGIN
  INSERT INTO MUITAS VALUES (:I, RPAD('', 1200, 'zyxwvutsrqponmlkjihgfedcba' || :I)); I = I + 1; END END^
)";
    // The whole script ends in one COMMIT, and every statement before it uses the ^ terminator set
    // at the top.
    return s + "COMMIT^\n";
}

// Committed changes made while an older snapshot stays open: the engine may
// not collect their back versions, so they stay in the file as written
// (whole or as differences, and delete stubs).
std::string ChangesScript(bool manyPointerPages) {
    // The first COMMIT ends whatever transaction isql holds, then the SNAPSHOT transaction begins
    // and the SELECT reads under it, before any change. Each autonomous transaction commits alone
    // while that snapshot stays open. The patterns overlap: a HIST row whose ID is a multiple of
    // 15 is updated twice, and one that is a multiple of 21 is updated and then deleted, leaving
    // chains of back versions.
    std::string s = R"(SET TERM ^;
COMMIT^
SET TRANSACTION SNAPSHOT^
SELECT COUNT(*) FROM RDB$DATABASE^
EXECUTE BLOCK AS BEGIN
  IN AUTONOMOUS TRANSACTION DO UPDATE HIST SET VALOR = VALOR + 1 WHERE MOD(ID, 3) = 0;
  IN AUTONOMOUS TRANSACTION DO DELETE FROM HIST WHERE MOD(ID, 7) = 0;
  IN AUTONOMOUS TRANSACTION DO INSERT INTO HIST (ID, NOME) SELECT ID + 10000, 'novo' FROM HIST WHERE MOD(ID, 11) = 0;
  IN AUTONOMOUS TRANSACTION DO UPDATE HIST SET NOME = NOME || ' alterado', OBS = OBS || 'x' WHERE MOD(ID, 5) = 0;
  IN AUTONOMOUS TRANSACTION DO UPDATE LONGA SET N = -N WHERE MOD(ID, 2) = 0;
  IN AUTONOMOUS TRANSACTION DO UPDATE LONGA SET TXT = 'curto agora' WHERE MOD(ID, 5) = 0;
  IN AUTONOMOUS TRANSACTION DO UPDATE LONGA SET TXT = TXT || 'z' WHERE MOD(ID, 5) = 1;
  IN AUTONOMOUS TRANSACTION DO UPDATE EVOL SET TXT = 'outro' WHERE MOD(ID, 2) = 0;
  IN AUTONOMOUS TRANSACTION DO UPDATE TIPOS SET V50 = 'mudou ' || ID, DUPLO = -DUPLO WHERE MOD(ID, 10) = 0;
)";
    // The same flag as in BigScript, so only when MUITAS was created: 70 rows, IDs 0 to 6900 in
    // steps of 100, are deleted under the open snapshot.
    if (manyPointerPages)
        s += "  IN AUTONOMOUS TRANSACTION DO DELETE FROM MUITAS WHERE MOD(ID, 100) = 0;\n";
    // The final COMMIT ends the snapshot only after every autonomous change in the block has
    // committed.
    return s + "END^\nCOMMIT^\n";
}

// MORTA gets 2000 rows of 900 characters. They are committed before the file is copied to
// beforeKill, so that copy holds them as committed.
const char kKilledTable[] = R"(SET TERM ^;
CREATE TABLE MORTA (ID INTEGER NOT NULL, TXT VARCHAR(1000), N INTEGER)^
EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 2000) DO BEGIN
  INSERT INTO MORTA VALUES (:I, RPAD('', 900, 'morta ' || :I || ' '), :I); I = I + 1; END END^
COMMIT^
)";

// Small changes to long rows (back versions as differences), whole new texts,
// deletes and inserts, in MORTA and in the records longer than a page, and a
// blob replaced (first: the later changes push its pages out of the cache).
// Far more pages than the 50 of the writer's cache, so they reach the file
// before it dies. Its texts are ASCII and long: an 8-bit connection.
const char kKilledWriter[] = R"(UPDATE BLOBS SET B = 'ZUMBI blob' WHERE ID = 3;
DELETE FROM TIPOS WHERE ID = 2;
UPDATE MORTA SET N = N + 1 WHERE MOD(ID, 2) = 0;
UPDATE MORTA SET TXT = 'ZUMBI ' || ID WHERE MOD(ID, 2) = 1;
DELETE FROM MORTA WHERE MOD(ID, 3) = 0;
INSERT INTO MORTA SELECT ID + 100000, 'ZUMBI novo', 0 FROM MORTA WHERE MOD(ID, 10) = 1;
UPDATE LONGA SET TXT = 'ZUMBI ' || TXT WHERE MOD(ID, 3) = 0;
UPDATE LONGA SET N = N + 1000 WHERE MOD(ID, 3) = 1;
DELETE FROM LONGA WHERE MOD(ID, 3) = 2;
SET LIST ON;
SELECT 'PRONTO' AS P FROM RDB$DATABASE;
)";

// Statements end in ';' except the EXECUTE BLOCK, which switches the terminator to ^ and back. In
// dialect 1 a DATE carries a time of day, as the '2001-02-03 04:05:06.789' value and the day + I ×
// 3.25 arithmetic rely on. The two ADDs after the rows give the table a second format, and IDs
// that are multiples of 36 are both updated and deleted.
const char kDialect1[] = R"(
CREATE TABLE DIAL1 (ID INTEGER NOT NULL, VALOR NUMERIC(15,2), PEQ NUMERIC(9,2), TAXA NUMERIC(4,2),
  GRANDE DECIMAL(18,4), D DATE, DUPLO DOUBLE PRECISION, NOME VARCHAR(40), OBS BLOB SUB_TYPE 1);
INSERT INTO DIAL1 VALUES (1, -19987654.33, -0.05, 12.34, 12345678901234.5678, '2001-02-03 04:05:06.789', 0.1,
  'um', 'obs um');
INSERT INTO DIAL1 VALUES (2, 0, 0, 0, 0, '17-NOV-1858', -2.5e-300, '', '');
INSERT INTO DIAL1 (ID) VALUES (3);
INSERT INTO DIAL1 VALUES (4, 1234567890123.45, 9999999.99, -99.99, -0.0001, '9999-12-31 23:59:59.9999', 1e308,
  'quatro "q"', 'ção');
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS DECLARE I INT = 5; BEGIN WHILE (I < 300) DO BEGIN
  INSERT INTO DIAL1 (ID, VALOR, PEQ, TAXA, GRANDE, D, DUPLO, NOME) VALUES (:I, :I * 1234.57 - 9999, :I * 3.3,
    :I / 100.0, :I / 7.0, CAST('2000-01-01' AS DATE) + :I * 3.25, :I / 3.0, 'linha ' || :I);
  I = I + 1; END END^
SET TERM ;^
COMMIT;
ALTER TABLE DIAL1 ADD EXTRA NUMERIC(15,2) DEFAULT 1.5 NOT NULL;
ALTER TABLE DIAL1 ADD QUANDO DATE;
COMMIT;
UPDATE DIAL1 SET VALOR = VALOR + 0.01, QUANDO = D WHERE MOD(ID, 4) = 0;
DELETE FROM DIAL1 WHERE MOD(ID, 9) = 0;
COMMIT;
)";

// Wraps a file path as an SQL string literal for CREATE DATABASE.
std::string SqlText(const std::string& s) { return "'" + s + "'"; }

// Runs one isql-fb script against file over a connection in charset. A nonzero exit status throws,
// and the message carries isql's whole output.
void Run(const std::string& file, const std::string& script, const std::string& charset) {
    const testdb::IsqlOutput r = testdb::IsqlScript(file, script, charset);
    if (r.status != 0) throw std::runtime_error("isql-fb failed on " + file + ":\n" + r.output);
}

// No database exists yet, so Run gets no file and CREATE DATABASE names it. SET SQL DIALECT comes
// first so the new database takes that dialect. Columns without a character set of their own get
// WIN1252, while this connection is UTF8.
void Create(const std::string& file, unsigned pageSize, int dialect) {
    Run("", "SET SQL DIALECT " + std::to_string(dialect) + ";\nCREATE DATABASE " + SqlText(file) + " PAGE_SIZE " +
                std::to_string(pageSize) + " DEFAULT CHARACTER SET WIN1252;\n",
        "UTF8");
}

// Runs gfix as SYSDBA with the given switches. Standard error is merged into the output, so a
// failure's message includes it.
void Gfix(const std::string& file, const std::string& words) {
    int status = 0;
    const std::string out =
        testdb::Run(testdb::ShellQuote(GFIX) + " -user SYSDBA " + words + " " + testdb::ShellQuote(file) + " 2>&1", &status);
    if (status != 0) throw std::runtime_error("gfix " + words + " failed on " + file + ":\n" + out);
}

// The writer runs its changes, says so, and waits on its standard input
// (still open) until it is killed with SIGKILL: its transaction stays active
// in the file, as after a crash.
void KillWriterMidTransaction(const std::string& file) {
    QProcess p;
    // Merged channels let the loop find PRONTO and any error text in one stream.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // WIN1252 is the same 8-bit connection BigScript uses, which the long ASCII texts of
    // kKilledWriter need.
    p.start(ISQL_FB, {"-q", "-user", "SYSDBA", "-ch", "WIN1252", QString::fromStdString(file)});
    if (!p.waitForStarted(10000)) throw std::runtime_error("isql-fb did not start");
    // The script is written but standard input is never closed. After the last SELECT, isql waits
    // for more input with the writer's transaction still open, since the script has no COMMIT.
    p.write(kKilledWriter);
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    // Polls every 200 ms for up to 120000 ms (two minutes), and also stops if isql exits on its
    // own. Output accumulates across reads, since PRONTO may arrive split between two of them.
    while (!out.contains("PRONTO") && p.state() == QProcess::Running && waited.elapsed() < 120000) {
        p.waitForReadyRead(200);
        out += p.readAll();
    }
    // The process is killed in every case, so no isql is left running. On Unix QProcess::kill
    // sends SIGKILL, so isql has no chance to roll back or detach.
    p.kill();
    // Without PRONTO the changes may not all have been made, so the history is refused instead of
    // used.
    if (!out.contains("PRONTO")) {
        p.waitForFinished(10000);
        throw std::runtime_error("the writer did not make its changes:\n" + out.toStdString());
    }
    p.waitForFinished(10000);
}

}  // namespace

// Built once on first call and shared afterwards. Each entry holds a name, page size, dialect, the
// table names both the reader and the engine must list (in that order), and whether a writer is
// killed. Only p4096 gets MORTA, MUITAS and the killed writer.
const std::vector<History>& Histories() {
    static const std::vector<History> histories = {
        {"p4096", 4096, 3, {"Ações", "BLOBS", "EVOL", "HIST", "LONGA", "MORTA", "MUITAS", "TIPOS"}, true},
        {"p8192", 8192, 3, {"Ações", "BLOBS", "EVOL", "HIST", "LONGA", "TIPOS"}, false},
        {"p16384", 16384, 3, {"Ações", "BLOBS", "EVOL", "HIST", "LONGA", "TIPOS"}, false},
        {"dialeto1", 8192, 1, {"DIAL1"}, false},
    };
    return histories;
}

void BuildHistory(const History& h, const std::string& file, const std::string& beforeKill) {
    // The order matters, because each script uses tables made by the ones before. ChangesScript
    // touches HIST, EVOL and TIPOS from kTypes and LONGA from BigScript, while the dialect-1
    // history runs only its own script.
    Create(file, h.pageSize, h.dialect);
    // Without forced writes the histories take a fraction of the time; the
    // file is the same.
    Gfix(file, "-write async");
    if (h.dialect == 1) {
        Run(file, kDialect1, "UTF8");
        return;
    }
    // Only the 4096 history gets MUITAS and 170 level-two pieces; the larger page sizes get 20
    // pieces.
    const bool many = h.pageSize == 4096;
    // kTypes mixes literals of several character sets (Latin, Japanese, Cyrillic), which a UTF8
    // connection can carry.
    Run(file, kTypes, "UTF8");
    // A level-2 blob needs more pages than fit one blob header: only at 4096 is it affordable.
    Run(file, BigScript(many, many ? 170 : 20), "WIN1252");
    Run(file, ChangesScript(many), "UTF8");
    if (!h.killedWriter) return;
    Run(file, kKilledTable, "UTF8");
    // gfix -buffers sets the page cache of later attachments to 50 pages. kKilledWriter's comment
    // relies on that figure for its pages to reach the file.
    Gfix(file, "-buffers 50");
    // Copied after MORTA commits and before the writer attaches, so beforeKill holds only
    // committed rows. std::filesystem::copy_file fails by default if that file already exists.
    std::filesystem::copy_file(file, beforeKill);
    // Done last, so the original ends with the writer's transaction left active, as after a crash.
    KillWriterMidTransaction(file);
}

}  // namespace lerbanco_test
