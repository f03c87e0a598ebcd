// Seeded variants of real files, bytes flipped, pages zeroed or copied over
// others, lengths cut short: each is refused, or each table reads to its end
// or fails with the library's own error; never a crash, a hang, or a failure
// of another kind. The sanitized build runs it too
// (ods_sanitized_tests).
#include <gtest/gtest.h>

#include <random>

#include "OldFiles.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

struct TOutcome {
    bool Refused = false;
    std::map<std::string, std::string> Tables;  // digest of the rows, or "error"
};

uint64_t Mix(uint64_t h, const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    return h;
}

TOutcome Read(const std::string& file, const std::string& variant) {
    TOutcome r;
    std::unique_ptr<ods::TDatabase> db;
    try {
        db = ods::TDatabase::Open(file);
    } catch (const ods::ERefused&) {
        r.Refused = true;
        return r;
    } catch (const std::exception& e) {
        ADD_FAILURE() << variant << ": Open failed with " << e.what();
        return r;
    }
    for (const ods::TTable& t : db->Tables()) {
        uint64_t h = 14695981039346656037ull, rows = 0;
        try {
            auto c = db->OpenTable(t);
            while (c->Next()) {
                ++rows;
                for (const ods::TValue& v : c->Row()) {
                    h = Mix(h, &v.Null, 1);
                    h = Mix(h, &v.Int, 8);
                    h = Mix(h, &v.Dbl, 8);
                    h = Mix(h, &v.Date, 4);
                    h = Mix(h, &v.Time, 4);
                    h = Mix(h, v.Bytes.data(), v.Bytes.size());
                }
            }
            r.Tables[t.Name] = std::to_string(rows) + ":" + std::to_string(h);
        } catch (const ods::EDamaged& e) {
            EXPECT_EQ(e.Message().rfind("Tabela " + t.Name + ": ", 0), 0u) << variant << ": " << e.Message();
            r.Tables[t.Name] = "error";
        } catch (const Exception&) {
            r.Tables[t.Name] = "error";  // a limbo transaction, a text no character set holds
        } catch (const std::exception& e) {
            ADD_FAILURE() << variant << ", table " << t.Name << ": failed with " << e.what();
        }
    }
    return r;
}

struct TSeeded {
    const char* Name;
    int Variants;
    bool Twin = false;  // its ODS 12 twin, restored from the backup, rather than the old file
};

std::ostream& operator<<(std::ostream& os, const TSeeded& s) { return os << s.Name; }

class SeededDamage : public ::testing::TestWithParam<TSeeded> {};

TEST_P(SeededDamage, EveryVariantIsRefusedReadOrFailsWithTheReadersOwnError) {
    testdb::TempDir dir;
    const std::string name = std::string(GetParam().Name) + (GetParam().Twin ? " (ODS 12)" : "");
    const std::string source = GetParam().Twin ? odstest::RestoreTwin(dir, GetParam().Name) : odstest::Unpack(dir, GetParam().Name);
    const std::string original = testdb::ReadBytes(source);
    const TOutcome clean = Read(source, "original");
    ASSERT_FALSE(clean.Refused);
    const size_t pageSize = size_t(uint8_t(original[16]) | (uint8_t(original[17]) << 8));
    const size_t pages = original.size() / pageSize;

    std::mt19937 random(20261213);
    auto below = [&](size_t n) { return size_t(random() % n); };
    const std::string file = dir.File("variante.fdb");
    int same = 0, refused = 0, failed = 0, changed = 0;
    const int variants = GetParam().Variants;
    for (int v = 0; v < variants; ++v) {
        std::string b = original;
        const int kind = int(below(10));
        std::string what;
        if (kind < 6) {
            // Bytes flipped, mostly past the header page.
            const size_t first = below(10) == 0 ? 0 : pageSize;
            const int count = 1 + int(below(16));
            for (int i = 0; i < count; ++i) b[first + below(b.size() - first)] ^= char(1 + below(255));
            what = std::to_string(count) + " bytes flipped";
        } else if (kind < 7) {
            const size_t p = 1 + below(pages - 1);
            std::fill(b.begin() + long(p * pageSize), b.begin() + long((p + 1) * pageSize), '\0');
            what = "page " + std::to_string(p) + " zeroed";
        } else if (kind < 8) {
            const size_t from = 1 + below(pages - 1), to = 1 + below(pages - 1);
            std::copy(original.begin() + long(from * pageSize), original.begin() + long((from + 1) * pageSize),
                      b.begin() + long(to * pageSize));
            what = "page " + std::to_string(from) + " over " + std::to_string(to);
        } else {
            const size_t length = below(2) ? below(pages) * pageSize : below(b.size());
            b.resize(length);
            what = "cut to " + std::to_string(length) + " bytes";
        }
        testdb::WriteBytes(file, b);
        const TOutcome got = Read(file, "variant " + std::to_string(v) + " (" + what + ")");
        if (got.Refused) {
            ++refused;
            continue;
        }
        for (const auto& [table, result] : got.Tables) {
            if (result == "error") ++failed;
            else if (clean.Tables.count(table) && clean.Tables.at(table) == result) ++same;
            else ++changed;
        }
    }
    // Flipped bytes inside stored values carry no check the reader could make:
    // such tables read to their end with other values.
    std::cout << name << ": " << variants << " variants; files refused " << refused << "; tables read as before " << same
              << ", failed with an error " << failed << ", read with other values " << changed << "\n";
    EXPECT_GT(same + failed + refused, 0);
}

// A few hundred variants in all; fewer of the larger files, whose every variant is a whole read of 20 MB.
INSTANTIATE_TEST_SUITE_P(Files, SeededDamage,
                         ::testing::Values(TSeeded{"exemplo", 150}, TSeeded{"exemplo", 100, true},
                                           TSeeded{"dialeto1", 100}, TSeeded{"historia-fb20-2048", 60},
                                           TSeeded{"historia-fb15-1024", 40}),
                         [](const auto& info) {
                             std::string s = std::string(info.param.Name) + (info.param.Twin ? "_12" : "");
                             for (char& c : s)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

}  // namespace
