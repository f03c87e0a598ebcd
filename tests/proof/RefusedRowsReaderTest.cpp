// The run's file of refused rows read back: each INSERT's row by its key's
// literals, written as the run writes them (lib/SqlLiteral) and found again
// as the verification finds an origin row's key, whatever the literal holds
// (quotes, commas, parentheses, hex, dates, a scale); a key the INSERT lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell.h"
#include "TempDir.h"
#include "dbx/Variant.h"
#include "lib/SqlLiteral.h"
#include "proof/RefusedRowsReader.h"

namespace {

const char kHeader[] =
    "-- Linhas que o banco de dados destino recusou na convers\xE3o do ConvCalvorinde\r\n"
    "-- iniciada em 14/12/2026 01:57:56\r\n";

TEST(RefusedRowsReader, FindsEachRowByTheLiteralsOfItsKey) {
    using dbx::Variant;
    const struct {
        const char* name;
        std::string table;  // as the INSERT names it
        std::string stored;  // as the comparison names it
        std::vector<std::string> key;
        std::vector<Variant> keyValues;  // the origin's values of the key's columns
        bool keyed;  // the INSERT holds the whole key
    } cases[] = {
        {"a text with a quote, a comma and a parenthesis", "CliCont", "CLICONT", {"NOME"},
         {Variant::Str("D'Ávila, (filial)")}, true},
        {"a text with a line break, written in hex", "CliCont", "CLICONT", {"NOME"}, {Variant::Str("a\r\nb")}, true},
        {"a key of two columns: a number with a scale and a date", "Preco", "PRECO", {"VALOR", "DIA"},
         {Variant::Int(-123450, 3), Variant::Date(dbx::EncodeDate(2001, 2, 3))}, true},
        {"a quoted table name", "\"Tabela, \"\"nova\"\"\"", "Tabela, \"nova\"", {"ID"}, {Variant::Int(7)}, true},
        {"a key column the INSERT lacks", "CliCont", "CLICONT", {"CODIGO"}, {Variant::Int(1)}, false},
    };
    testdb::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row as the run writes it: every column, the key's among them.
        std::string columns = "OUTRA", literals = "'x, y)'";
        std::vector<std::string> keyLiterals;
        for (size_t i = 0; i < c.keyValues.size(); ++i) {
            keyLiterals.push_back(*SqlLiteral(c.keyValues[i]));
            if (!c.keyed) continue;
            columns += ", " + c.key[i];
            literals += ", " + keyLiterals.back();
        }
        const std::string file = dir.File("r" + std::to_string(n++) + ".sql");
        testdb::WriteBytes(file, std::string(kHeader) + "\r\n-- Recusada: motivo, com (parênteses)\r\nINSERT INTO " +
                                     c.table + " (" + columns + ") VALUES (" + literals + ");\r\n\r\nCOMMIT;\r\n");
        std::vector<std::string> asked;
        const proof::TRefusedByTable read = proof::ReadRefusedRowsFile(file, [&](const std::string& table) {
            asked.push_back(table);
            return table == c.stored ? c.key : std::vector<std::string>{};
        });
        EXPECT_EQ(asked, std::vector<std::string>{c.stored});
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read.begin()->first, c.stored);
        const proof::TRefusedOfTable& t = read.begin()->second;
        EXPECT_EQ(t.listed, 1);
        EXPECT_EQ(t.withoutKey, c.keyed ? 0 : 1);
        ASSERT_EQ(t.rows.Keys().size(), c.keyed ? 1u : 0u);
        if (!c.keyed) continue;
        std::vector<std::string> fromOrigin;
        for (const Variant& v : c.keyValues) fromOrigin.push_back(proof::KeyLiteral(v));
        EXPECT_EQ(t.rows.Keys()[0], proof::KeyHash(proof::KeyIdentity(fromOrigin)));
        EXPECT_FALSE(t.rows.HasPlaces()) << "the file holds no places";
    }
}

}  // namespace
