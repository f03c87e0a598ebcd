// Damage in one table's pages fails that table with one error naming the
// table and the page; the file's other tables still read as before.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "OldFiles.h"
#include "Patch.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

using odstest::Get16;
using odstest::Get32;
using odstest::Put16;
using odstest::Put32;

// Rows per table, or the failure's class and message.
std::map<std::string, std::string> ReadAll(const std::string& file) {
    std::map<std::string, std::string> r;
    auto db = ods::TDatabase::Open(file);
    for (const ods::TTable& t : db->Tables()) {
        uint64_t n = 0;
        size_t bytes = 0;
        try {
            auto c = db->OpenTable(t);
            while (c->Next()) {
                ++n;
                for (const ods::TValue& v : c->Row()) bytes += v.Bytes.size() + size_t(v.Int) + (v.Null ? 1 : 0);
            }
            r[t.Name] = std::to_string(n) + " rows, " + std::to_string(bytes);
        } catch (const Exception& e) {
            r[t.Name] = std::string(e.ClassName()) + ": " + e.Message();
        }
    }
    return r;
}

// Pages of the ODS 11.1 file, found by their contents as the reader would reach them.
class Damage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new testdb::TempDir();
        const std::string file = odstest::Unpack(*dir, "historia-fb21-4096");
        original = new std::string(testdb::ReadBytes(file));
        clean = new std::map<std::string, std::string>(ReadAll(file));
        auto db = ods::TDatabase::Open(file);
        for (const ods::TTable& t : db->Tables()) relations[t.Name] = t.RelationId;
    }
    static void TearDownTestSuite() {
        delete dir;
        delete original;
        delete clean;
    }
    static constexpr size_t kPage = 4096;
    uint8_t Type(uint32_t page) const { return uint8_t((*original)[page * kPage]); }
    // The first pointer page of a table.
    uint32_t PointerPage(const std::string& table) const {
        for (uint32_t p = 1; p < original->size() / kPage; ++p)
            if (Type(p) == 4 && Get16(*original, p * kPage + 26) == relations.at(table) && Get32(*original, p * kPage + 16) == 0)
                return p;
        return 0;
    }
    // Data page of the table's first pointer page's first slot.
    uint32_t FirstDataPage(const std::string& table) const { return Get32(*original, PointerPage(table) * kPage + 32); }
    // The first line of the table's data pages whose flags and bytes `match` accepts: page and line.
    std::pair<uint32_t, unsigned> FindLine(const std::string& table, const std::function<bool(const char* rec, unsigned len)>& match) const {
        const size_t pp = PointerPage(table) * kPage;
        for (unsigned s = 0; s < Get16(*original, pp + 24); ++s) {
            const uint32_t page = Get32(*original, pp + 32 + 4 * s);
            if (page == 0) continue;
            const size_t at = page * kPage;
            for (unsigned l = 0; l < Get16(*original, at + 22); ++l) {
                const unsigned off = Get16(*original, at + 24 + 4 * l), len = Get16(*original, at + 26 + 4 * l);
                if (off && match(original->data() + at + off, len)) return {page, l};
            }
        }
        return {0, 0};
    }
    // Reads a patched copy: the damaged table fails naming itself and `page`,
    // every other table reads as it did undamaged.
    void ExpectDamaged(const std::string& bytes, const std::string& table, uint32_t page) {
        const std::string file = dir->File("danificado.fdb");
        testdb::WriteBytes(file, bytes);
        const auto got = ReadAll(file);
        ASSERT_EQ(got.size(), clean->size());
        for (const auto& [name, result] : *clean) {
            if (name == table) {
                EXPECT_EQ(got.at(name).rfind("EDamaged: Tabela " + table + ": página " + std::to_string(page) + " danificada", 0), 0u)
                    << got.at(name);
            } else {
                EXPECT_EQ(got.at(name), result) << name;
            }
        }
    }
    static testdb::TempDir* dir;
    static std::string* original;
    static std::map<std::string, std::string>* clean;
    static std::map<std::string, uint16_t> relations;
};
testdb::TempDir* Damage::dir = nullptr;
std::string* Damage::original = nullptr;
std::map<std::string, std::string>* Damage::clean = nullptr;
std::map<std::string, uint16_t> Damage::relations;

TEST_F(Damage, TheUndamagedFileReadsEveryTable) {
    EXPECT_EQ(clean->at("MUITAS").rfind("128572 rows", 0), 0u) << clean->at("MUITAS");
    EXPECT_EQ(clean->at("LONGA").rfind("40 rows", 0), 0u) << clean->at("LONGA");
}

TEST_F(Damage, ADataPageOfAnotherType) {
    const uint32_t page = FirstDataPage("MUITAS");
    ASSERT_NE(page, 0u);
    std::string b = *original;
    b[page * kPage] = 7;
    ExpectDamaged(b, "MUITAS", page);
}

TEST_F(Damage, ALineOffsetPastThePage) {
    const uint32_t page = FirstDataPage("TIPOS");
    ASSERT_NE(page, 0u);
    std::string b = *original;
    Put16(b, page * kPage + 24, uint16_t(kPage - 8));
    Put16(b, page * kPage + 26, 100);
    ExpectDamaged(b, "TIPOS", page);
}

TEST_F(Damage, APointerPageChainLoopingToItself) {
    const uint32_t page = PointerPage("VAZIA");
    ASSERT_NE(page, 0u);
    std::string b = *original;
    b[page * kPage + 1] = char(b[page * kPage + 1] & ~1);  // no longer the last
    Put32(b, page * kPage + 20, page);
    ExpectDamaged(b, "VAZIA", page);
}

TEST_F(Damage, AFragmentPointingBackToItself) {
    // A record longer than a page: its head is incomplete (flag 8) and names its next piece.
    const auto [page, line] = FindLine("LONGA", [](const char* rec, unsigned len) {
        const uint16_t flags = uint16_t(uint8_t(rec[10]) | (uint8_t(rec[11]) << 8));
        return len >= 22 && (flags & 8) && !(flags & (2 | 4 | 16));
    });
    ASSERT_NE(page, 0u);
    std::string b = *original;
    const size_t rec = page * kPage + Get16(b, page * kPage + 24 + 4 * line);
    Put32(b, rec + 16, page);
    Put16(b, rec + 20, uint16_t(line));
    ExpectDamaged(b, "LONGA", page);
}

TEST_F(Damage, ABlobPageOfAnotherType) {
    // A blob header of level 1: its first page number follows the 28-byte header.
    const auto [page, line] = FindLine("TIPOS", [](const char* rec, unsigned len) {
        const uint16_t flags = uint16_t(uint8_t(rec[10]) | (uint8_t(rec[11]) << 8));
        return len >= 32 && (flags & 16) && rec[12] == 1;
    });
    ASSERT_NE(page, 0u);
    std::string b = *original;
    const size_t rec = page * kPage + Get16(b, page * kPage + 24 + 4 * line);
    const uint32_t blobPage = Get32(b, rec + 28);
    ASSERT_EQ(Type(blobPage), 8);
    b[blobPage * kPage] = 5;
    ExpectDamaged(b, "TIPOS", blobPage);
}

TEST_F(Damage, ASystemTablePageOfAnotherTypeRefusesTheFile) {
    // RDB$PAGES' first pointer page, from the header.
    const uint32_t page = Get32(*original, 20);
    std::string b = *original;
    b[page * kPage] = 5;
    const std::string file = dir->File("sistema.fdb");
    testdb::WriteBytes(file, b);
    try {
        ods::TDatabase::Open(file);
        ADD_FAILURE() << "read a file whose system tables are damaged";
    } catch (const ods::ERefused& e) {
        EXPECT_EQ(int(e.Kind()), int(ods::TRefusal::Damaged));
        EXPECT_NE(e.Message().find("página " + std::to_string(page)), std::string::npos) << e.Message();
    }
}

}  // namespace

namespace {

// The killed session's transaction (the oldest active one in the header) marked
// in limbo in the inventory: its records stop their tables, as in the engine.
TEST_F(Damage, ARecordOfATransactionInLimboFailsItsTableNamingTheTransaction) {
    std::string b = *original;
    const uint32_t tx = Get32(b, 32);
    uint32_t tip = 1;
    while (tip < b.size() / kPage && Type(tip) != 3) ++tip;
    ASSERT_LT(tip, b.size() / kPage);
    const size_t at = tip * kPage + 20 + tx / 4;
    ASSERT_EQ((uint8_t(b[at]) >> (2 * (tx % 4))) & 3, 0) << "the killed transaction is active";
    b[at] = char(uint8_t(b[at]) | (1 << (2 * (tx % 4))));
    const std::string file = dir->File("limbo.fdb");
    testdb::WriteBytes(file, b);
    const auto got = ReadAll(file);
    const std::string limbo = "ELimbo: Tabela MUITAS: o registro da transação " + std::to_string(tx) + " está em limbo";
    EXPECT_EQ(got.at("MUITAS").rfind(limbo, 0), 0u) << got.at("MUITAS");
    for (const auto& [name, result] : got) {
        if (result != clean->at(name)) {
            EXPECT_EQ(result.rfind("ELimbo: Tabela " + name, 0), 0u) << result;
        }
    }
}

}  // namespace
