// The fuzzers' findings, kept as their inputs (tests/data/fuzz/findings) and
// read again through the reader without a fuzzer: a page-patch input (.patch)
// applied to its seed file, or a whole file (.fdb.gz). Each has the outcome
// the reader documents for it: the file refused with its reason, a table
// failed or read with its damage named, or everything read in full.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "OldFiles.h"
#include "PagePatch.h"
#include "Salvage.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

enum class TOutcome {
    Refused,     // the file is refused; Text is in the reason
    TableFails,  // Table fails as a whole (EDamaged); Text is in its message
    Damaged,     // Table is read with Text in one of its damage lines; Lost values or rows counted
    Full,        // every table read with no damage
};

struct TFinding {
    const char* File;
    TOutcome Outcome;
    const char* Table;
    const char* Text;
};

std::ostream& operator<<(std::ostream& os, const TFinding& f) { return os << f.File; }

const TFinding kFindings[] = {
    // Byte 253,719 of the 10.1 seed: two rows of RDB$RELATIONS say 129; TIPOS
    // read LONGA's rows. Neither table is read now.
    {"relation-number-twice.patch", TOutcome::TableFails, "TIPOS", "RDB$RELATIONS dá o número 129 a 2 tabelas"},
    {"relation-number-twice.patch", TOutcome::TableFails, "LONGA", "RDB$RELATIONS dá o número 129 a 2 tabelas"},
    // The character set of TIPOS' V200 in its first format made unknown, or
    // UTF8 over WIN1252 bytes: the values are lost, the table read to its end.
    {"format-charset-unknown.patch", TOutcome::Damaged, "TIPOS", "conjunto de caracteres 50 desconhecido"},
    {"format-charset-utf8.patch", TOutcome::Damaged, "TIPOS", "texto UTF-8 inválido"},
    // RDB$FIELD_LENGTH of V200's domain made -1: the conversion sized a row
    // buffer of 4 GB by it. The table fails, naming the column.
    {"text-column-length-negative.patch", TOutcome::TableFails, "TIPOS", "a coluna V200 tem tamanho impossível (-1)"},
};

std::string Data(const std::string& name) { return std::string(FUZZ_DATA) + "/" + name; }

// The file a finding is read from, made in `dir`.
std::string Make(const testdb::TempDir& dir, const std::string& finding) {
    const std::string out = dir.File("achado.fdb");
    if (finding.size() > 7 && finding.compare(finding.size() - 7, 7, ".fdb.gz") == 0) {
        int status = -1;
        testdb::Run("gzip -dc " + testdb::ShellQuote(Data("findings/" + finding)) + " > " + testdb::ShellQuote(out), &status);
        EXPECT_EQ(status, 0);
        return out;
    }
    const std::string input = testdb::ReadBytes(Data("findings/" + finding));
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    const std::vector<std::string>& seeds = fuzzpatch::SeedNames();
    const std::string& seedName = seeds[fuzzpatch::SeedOf(bytes, input.size(), seeds.size())];
    // The old engines' files are the old-files fixtures; the others were made here.
    const std::string packed = std::filesystem::exists(std::string(ODS_OLD_FILES) + "/" + seedName + ".fdb.gz")
                                   ? std::string(ODS_OLD_FILES) + "/" + seedName + ".fdb.gz"
                                   : Data("seeds/" + seedName + ".fdb.gz");
    const std::string seedFile = dir.File(seedName + ".fdb");
    if (!std::filesystem::exists(seedFile)) {
        int status = -1;
        testdb::Run("gzip -dc " + testdb::ShellQuote(packed) + " > " + testdb::ShellQuote(seedFile), &status);
        EXPECT_EQ(status, 0);
    }
    std::string file = testdb::ReadBytes(seedFile);
    const fuzzpatch::TSeedPages pages(file);
    const std::string seed = file;
    for (const fuzzpatch::TPatch& p : fuzzpatch::Decode(bytes, input.size(), seed, pages))
        file.replace(p.At, p.Bytes.size(), p.Bytes);
    testdb::WriteBytes(out, file);
    return out;
}

class FuzzFinding : public ::testing::TestWithParam<TFinding> {
protected:
    static testdb::TempDir& Dir() {
        static testdb::TempDir dir;
        return dir;
    }
};

TEST_P(FuzzFinding, ReadsToItsDocumentedOutcome) {
    const TFinding& f = GetParam();
    const std::string file = Make(Dir(), f.File);
    odstest::TFileRead got;
    try {
        got = odstest::ReadFile(file);
    } catch (const ods::ERefused& e) {
        EXPECT_EQ(f.Outcome, TOutcome::Refused) << e.Message();
        EXPECT_NE(e.Message().find(f.Text), std::string::npos) << e.Message();
        return;
    }
    ASSERT_NE(f.Outcome, TOutcome::Refused) << "read a file that must be refused";
    // Whatever the outcome, a table fails only with the reader's own errors.
    for (const auto& [name, read] : got)
        if (!read.Failure.empty()) {
            EXPECT_TRUE(read.Failure.rfind("EDamaged: ", 0) == 0 || read.Failure.rfind("ELimbo: ", 0) == 0) << read.Failure;
        }
    if (f.Outcome == TOutcome::Full) {
        for (const auto& [name, read] : got) {
            EXPECT_EQ(read.Failure, "") << name;
            EXPECT_TRUE(read.Damage.Empty()) << name;
        }
        return;
    }
    ASSERT_TRUE(got.count(f.Table)) << f.Table;
    const odstest::TTableRead& table = got.at(f.Table);
    if (f.Outcome == TOutcome::TableFails) {
        EXPECT_TRUE(table.Rows.empty());
        EXPECT_EQ(table.Failure.rfind("EDamaged: Tabela " + std::string(f.Table) + ": ", 0), 0u) << table.Failure;
        EXPECT_NE(table.Failure.find(f.Text), std::string::npos) << table.Failure;
        return;
    }
    EXPECT_EQ(table.Failure, "");
    bool named = false;
    for (const ods::TDamage& d : table.Damage.Items) named = named || d.Text.find(f.Text) != std::string::npos;
    EXPECT_TRUE(named) << (table.Damage.Empty() ? "no damage" : table.Damage.Items.front().Text);
    EXPECT_TRUE(table.Damage.RowsLost() > 0 || table.Damage.ValuesLost() > 0 || table.Damage.LossUnknown());
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzFinding, ::testing::ValuesIn(kFindings),
                         [](const ::testing::TestParamInfo<TFinding>& info) {
                             std::string s = std::string(info.param.File) + "_" + (info.param.Table ? info.param.Table : "");
                             for (char& c : s)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

// A finding kept without its outcome would be replayed by nothing.
TEST(FuzzFindings, EveryKeptInputHasItsOutcome) {
    for (const auto& entry : std::filesystem::directory_iterator(Data("findings"))) {
        const std::string name = entry.path().filename().string();
        bool listed = false;
        for (const TFinding& f : kFindings) listed = listed || name == f.File;
        EXPECT_TRUE(listed) << name << " is in tests/data/fuzz/findings but not in kFindings";
    }
}

}  // namespace
