// LerBanco: a support tool that reads a Firebird database file straight from
// its pages, with the reader alone (no engine, no Qt), and prints its tables'
// row counts, one table as CSV, or the damage the file holds; or compares a
// conversion's two files as the conversion's own verification does.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lerbanco/CompareFiles.h"
#include "lerbanco/DamageText.h"
#include "lerbanco/TableCsv.h"
#include "lerbanco/TableName.h"
#include "ods/Database.h"

namespace {

// Exit statuses that match the usage text. Codes 7 and 8 from that text have no name here, because
// main returns CompareFiles's code unchanged. In the listing and checking loops, kRowsLost is set
// only while the code is still kDone, and kTableFailed overwrites it, so 3 wins over 6 whichever
// table comes first.
enum ExitCode { kDone = 0, kRefused = 1, kNoTable = 2, kTableFailed = 3, kUsage = 4, kOutputFailed = 5, kRowsLost = 6 };

// Help goes to stdout with exit 0. Any malformed command line prints the same text to stderr with
// kUsage.
const char kUsageText[] =
    "Uso: LerBanco ARQUIVO [TABELA]\n"
    "     LerBanco --verificar ARQUIVO\n"
    "     LerBanco --comparar ORIGEM DESTINO [--recusadas ARQUIVO]\n"
    "Lê um banco de dados Firebird (ODS 10.1, 11.x ou 12.x) direto das suas páginas, sem o\n"
    "motor do banco. O arquivo é aberto só para leitura e nunca é gravado.\n"
    "\n"
    "  LerBanco ARQUIVO          cada tabela do usuário com suas linhas, uma por linha:\n"
    "                            NOME<TAB>linhas, em ordem de nome\n"
    "  LerBanco ARQUIVO TABELA   a tabela em CSV (RFC 4180, UTF-8, linhas terminadas em CR LF)\n"
    "  LerBanco --verificar ARQUIVO\n"
    "                            lê todas as tabelas e escreve só o relatório de danos: por\n"
    "                            tabela NOME<TAB>legíveis: N<TAB>perdidas: M (M \"desconhecida\"\n"
    "                            quando não se pode contar), e uma linha por página danificada\n"
    "  LerBanco --comparar ORIGEM DESTINO\n"
    "                            a conferência de uma conversão: cada tabela do DESTINO que a\n"
    "                            ORIGEM também tem, linha a linha pela chave primária, valor a\n"
    "                            valor pelas mesmas conversões da cópia: NOME<TAB>destino: N<TAB>\n"
    "                            conferidas: C<TAB>diferentes: D<TAB>ausentes: A e, recuadas, as\n"
    "                            20 primeiras diferenças e as mudanças que a conversão faz de\n"
    "                            propósito. Linhas que a conversão rejeitou contam como ausentes\n"
    "  LerBanco --comparar ORIGEM DESTINO --recusadas ARQUIVO\n"
    "                            o mesmo, com o arquivo de linhas recusadas da conversão\n"
    "                            (ConvCalvorinde_rejeitados.sql): suas linhas não contam como\n"
    "                            ausentes, achadas na ORIGEM pela chave primária, e cada tabela\n"
    "                            termina com <TAB>recusadas: R (as linhas da origem dispensadas)\n"
    "  LerBanco -?               este texto (também --help ou -h)\n"
    "\n"
    "O nome da tabela vale como no SQL: sem aspas, em maiúsculas (clientes é CLIENTES);\n"
    "entre aspas duplas, exato ('\"Clientes\"'; aspas dobradas dentro valem uma).\n"
    "\n"
    "O CSV traz na primeira linha os nomes das colunas e segue a ordem natural da tabela\n"
    "(a do número do registro). NULL é um campo vazio, sem aspas; todo texto vem entre aspas,\n"
    "com as aspas de dentro dobradas. Números exatos com sua escala (-19987654.33, 0.00);\n"
    "FLOAT e DOUBLE PRECISION na forma mais curta que se lê de volta igual; datas 2001-02-03,\n"
    "horas 04:05:06.7890, data e hora 2001-02-03 04:05:06.7890; booleanos true e false.\n"
    "Blobs de texto como texto; blobs binários e textos OCTETS como 0x seguido de dígitos\n"
    "hexadecimais maiúsculos. CHAR mantém os brancos que o completam. Colunas calculadas e\n"
    "ARRAY ficam de fora, com um aviso em stderr para cada uma.\n"
    "\n"
    "Num arquivo danificado, a lista e o CSV trazem todas as linhas legíveis; cada página\n"
    "danificada dá uma linha em stderr (\"LerBanco: tabela NOME: página N: ...\"), com o que\n"
    "custou: registros perdidos, valores de blob deixados nulos, ou perda desconhecida.\n"
    "\n"
    "Códigos de saída:\n"
    "  0  feito\n"
    "  1  arquivo recusado (o motivo em stderr)\n"
    "  2  o arquivo não tem essa tabela\n"
    "  3  a leitura de uma tabela parou (as tabelas de sistema que a descrevem estão danificadas,\n"
    "     transação em limbo ou erro de leitura do disco; o motivo em stderr); o que foi escrito\n"
    "     antes fica, e a lista segue com as outras tabelas, sem a linha da que parou\n"
    "  4  uso incorreto\n"
    "  5  a saída não pôde ser escrita (disco cheio, por exemplo)\n"
    "  6  feito, mas linhas ou valores se perderam em páginas danificadas (o relatório em\n"
    "     stderr; com --verificar, na saída); 3 prevalece sobre 6\n"
    "  7  --comparar: a origem e o destino diferem (linhas diferentes ou ausentes)\n"
    "  8  --recusadas: o arquivo não pôde ser lido ou não é um arquivo de linhas recusadas\n";

// Every diagnostic goes to stderr with the tool's prefix, so stdout carries only the listing, the
// CSV or the report.
void Say(const std::string& line) { std::cerr << "LerBanco: " << line << '\n'; }

// The reader's own failures carry a Portuguese message; anything else (memory
// a damaged length asks for) is named as unexpected rather than ending the tool.
std::string Reason(const std::exception& e) {
    // Only the reader's Exception type carries a message meant for the user. Anything else, such
    // as a std::bad_alloc from a damaged length, is wrapped so that the tool can go on with the
    // next table.
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return std::string("falha inesperada (") + e.what() + ")";
}

// One line on stderr per damaged page of the table.
void SayDamage(const std::string& table, const ods::TDamageReport& damage) {
    // Each item's Text already names the page and what it cost, so only the table name is added.
    for (const ods::TDamage& d : damage.Items) Say("tabela " + table + ": " + d.Text);
}

// The pointers point into db.Tables(), so they stay valid only while db lives. std::string
// ordering compares bytes, so upper-case names sort before lower-case ones.
std::vector<const ods::TTable*> SortedTables(const ods::TDatabase& db) {
    std::vector<const ods::TTable*> tables;
    for (const ods::TTable& t : db.Tables()) tables.push_back(&t);
    std::sort(tables.begin(), tables.end(), [](const ods::TTable* a, const ods::TTable* b) { return a->Name < b->Name; });
    return tables;
}

// One line per table, "NAME<TAB>rows". A table whose count throws gets no line, but the loop goes
// on with the others.
int ListTables(const ods::TDatabase& db) {
    int code = kDone;
    for (const ods::TTable* t : SortedTables(db)) {
        try {
            const ods::TTableCount count = db.CountTable(*t);
            std::cout << t->Name << '\t' << count.Rows << '\n';
            // Flushing before SayDamage writes to stderr keeps a table's damage lines after its
            // count line when both streams go to one terminal or file.
            std::cout.flush();
            SayDamage(t->Name, count.Damage);
            if (lerbanco::LostAny(count.Damage) && code == kDone) code = kRowsLost;
        } catch (const std::exception& e) {
            // Rows written before the failure are pushed out first, so the stop message follows
            // them.
            std::cout.flush();
            Say("a leitura da tabela " + t->Name + " parou: " + Reason(e));
            code = kTableFailed;
        }
    }
    return code;
}

// Every table read whole, blobs too; only what damage cost is written.
int CheckTables(const ods::TDatabase& db) {
    int code = kDone;
    for (const ods::TTable* t : SortedTables(db)) {
        uint64_t rows = 0;
        try {
            // Damage() is read only after Next() returns false, so the report covers the whole
            // table.
            const std::unique_ptr<ods::TTableCursor> cursor = db.OpenTable(*t);
            while (cursor->Next()) ++rows;
            const ods::TDamageReport& damage = cursor->Damage();
            // RowsLostText gives "desconhecida" when the loss could not be counted, for example
            // "CLIENTES<TAB>legíveis: 10<TAB>perdidas: 3 + desconhecida".
            std::cout << t->Name << "\tlegíveis: " << rows << "\tperdidas: " << lerbanco::RowsLostText(damage);
            if (damage.ValuesLost() > 0) std::cout << "\tvalores perdidos: " << damage.ValuesLost();
            std::cout << '\n';
            // Damage items are indented two blanks under their table's line.
            for (const ods::TDamage& d : damage.Items) std::cout << "  " << d.Text << '\n';
            if (lerbanco::LostAny(damage) && code == kDone) code = kRowsLost;
        } catch (const std::exception& e) {
            // In this mode a table that stops is reported on stdout, in place of its counts.
            std::cout << t->Name << "\tilegível: " << Reason(e) << '\n';
            code = kTableFailed;
        }
    }
    return code;
}

// The argument is resolved as an SQL identifier first, so "clientes" looks up CLIENTES. nullopt
// means the name is malformed. A well-formed name the file lacks gets a different message, but
// both end in kNoTable.
int PrintTable(const ods::TDatabase& db, const std::string& file, const std::string& arg) {
    const std::optional<std::string> name = lerbanco::StoredTableName(arg);
    const ods::TTable* table = name ? db.FindTable(*name) : nullptr;
    if (!table) {
        Say(name ? "o arquivo " + file + " não tem a tabela " + arg + "."
                 : "nome de tabela inválido: " + arg + ".");
        return kNoTable;
    }
    // Notes on left-out columns come before any CSV output, so they appear even if the read later
    // fails.
    for (const std::string& note : lerbanco::SkippedColumnNotes(*table)) Say(note);
    try {
        // WriteCsv writes straight to std::cout, so on a failure the header and the rows before it
        // stay in the output.
        const ods::TDamageReport damage = lerbanco::WriteCsv(db, *table, std::cout);
        std::cout.flush();
        SayDamage(table->Name, damage);
        if (lerbanco::LostAny(damage)) return kRowsLost;
    } catch (const std::exception& e) {
        std::cout.flush();
        Say("a leitura da tabela " + table->Name + " parou: " + Reason(e));
        return kTableFailed;
    }
    return kDone;
}

}  // namespace

// Modes are chosen in this order: help, --comparar with its own argument rules, then the one- and
// two-argument forms.
int main(int argc, char** argv) {
    // Unties the C++ streams from C stdio, so std::cout buffers on its own. That is why output is
    // flushed explicitly before each stderr message.
    std::ios::sync_with_stdio(false);
    // argv[0] is dropped, so args[0] is the first real argument.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument. "LerBanco X -h" reads "-h" as a table name.
    if (!args.empty() && (args[0] == "-?" || args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsageText;
        return kDone;
    }
    const bool check = !args.empty() && args[0] == "--verificar";
    const bool compare = !args.empty() && args[0] == "--comparar";
    std::optional<std::string> refusedRows;
    std::vector<std::string> files;
    bool wrongCompare = false;
    if (compare) {
        // Any argument other than "--recusadas" is a file. "--recusadas" takes the next argument
        // as its value. A second "--recusadas", or one at the end, makes the command line wrong.
        // For example, "--comparar A B --recusadas R" gives files {A, B} and refusedRows R.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] != "--recusadas") files.push_back(args[i]);
            else if (i + 1 < args.size() && !refusedRows) refusedRows = args[++i];
            else wrongCompare = true;
        }
    }
    // Comparing needs exactly two files. Any other --comparar form falls through to the usage
    // check below.
    if (compare && files.size() == 2 && !wrongCompare) {
        const int code = lerbanco::CompareFiles(files[0], files[1], refusedRows, std::cout, std::cerr);
        // flush() returns the stream, and its failure state is sticky, so this also catches a
        // write that failed earlier during the comparison.
        if (!std::cout.flush()) {
            Say("a saída não pôde ser escrita.");
            return kOutputFailed;
        }
        return code;
    }
    // Reaching here with compare set means its arguments were wrong. --verificar needs exactly one
    // file, and the plain forms take one or two arguments. For example, "--verificar" alone has
    // size 1 and is refused.
    if (args.empty() || args.size() > 2 || (check && args.size() != 2) || compare) {
        std::cerr << kUsageText;
        return kUsage;
    }
    // With --verificar the file is the second argument; otherwise it is the first.
    const std::string& path = check ? args[1] : args[0];
    std::unique_ptr<ods::TDatabase> db;
    try {
        // A file the reader refuses to open ends the run before any output, with kRefused.
        db = ods::TDatabase::Open(path);
    } catch (const std::exception& e) {
        Say("o arquivo " + path + " não pode ser lido: " + Reason(e));
        return kRefused;
    }
    // Two arguments without --verificar mean one table as CSV; one argument means the listing.
    const int code = check ? CheckTables(*db) : args.size() == 1 ? ListTables(*db) : PrintTable(*db, path, args[1]);
    // A CSV cut short must not pass for a whole one.
    if (!std::cout.flush()) {
        Say("a saída não pôde ser escrita.");
        return kOutputFailed;
    }
    return code;
}
