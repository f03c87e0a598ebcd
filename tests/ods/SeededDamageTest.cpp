// Seeded variants of real files, bytes flipped, pages zeroed or copied over
// others, lengths cut short: each is refused, or each table reads to its end
// or fails with the library's own error; never a crash, a hang, or a failure
// of another kind. What a table gives out is rows of the undamaged file, and
// what it leaves out is reported. The sanitized build runs it too
// (ods_sanitized_tests).
#include <gtest/gtest.h>

#include <random>

#include "OldFiles.h"
#include "Salvage.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

struct TOutcome {
    bool Refused = false;
    odstest::TFileRead Tables;
};

TOutcome Read(const std::string& file, const std::string& variant) {
    TOutcome r;
    try {
        r.Tables = odstest::ReadFile(file);
    } catch (const ods::ERefused&) {
        r.Refused = true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << variant << ": failed with " << e.what();
        r.Refused = true;
    }
    for (const auto& [name, t] : r.Tables)
        if (t.Failure.rfind("EDamaged", 0) == 0) {
            EXPECT_EQ(t.Failure.rfind("EDamaged: Tabela " + name + ": ", 0), 0u) << variant << ": " << t.Failure;
        }
    return r;
}

// How a table of a variant compares with the undamaged file's.
enum class TVerdict { Same, Failed, Salvaged, OtherValues };

// Every row given out is a row of the undamaged file, value by value, but for
// values left null (counted as lost); every record left out or value nulled is
// reported. Flipped bytes inside a stored value carry no check the reader
// could make, so a row may differ only where a flip landed on one of its own
// versions' pages; a flip anywhere else (an inventory, a system table, a blob
// page) may change what is visible or how it is typed, and is not held against it.
TVerdict Judge(const odstest::TTableRead& clean, const odstest::TTableRead& got, const odstest::TPages& original,
               uint16_t relation, const std::map<uint64_t, uint32_t>& pageOf, const std::set<uint32_t>& flipped,
               const std::string& variant) {
    if (!got.Failure.empty()) return TVerdict::Failed;
    bool outside = false;
    for (uint32_t page : flipped)
        outside = outside || page >= original.Count() || original.Type(page) != 5 || original.U16(page, 20) != relation;
    if (outside) return got.Rows == clean.Rows && got.Damage.Empty() ? TVerdict::Same : TVerdict::OtherValues;
    size_t nulled = 0, missing = 0, differing = 0;
    for (const auto& [number, row] : got.Rows) {
        auto it = clean.Rows.find(number);
        EXPECT_TRUE(it != clean.Rows.end()) << variant << ": record " << number << " is no row of the undamaged file";
        if (it == clean.Rows.end() || it->second == row) continue;
        // A flipped byte on a page of this record's versions may change any of its values, unseen.
        auto page = pageOf.find(number / original.MaxRecords);
        bool reached = false;
        if (page != pageOf.end())
            for (uint32_t p : original.ChainPages(page->second, unsigned(number % original.MaxRecords)))
                reached = reached || flipped.count(p);
        if (reached) {
            ++differing;
            continue;
        }
        // Elsewhere only values left null, each counted as lost.
        EXPECT_EQ(it->second.size(), row.size()) << variant;
        for (size_t i = 0; i < row.size() && i < it->second.size(); ++i)
            if (row[i] != it->second[i]) {
                EXPECT_EQ(row[i], "") << variant << ": record " << number << " given with other values, no damage on its pages";
                ++nulled;
            }
    }
    for (const auto& [number, row] : clean.Rows) missing += got.Rows.count(number) ? 0 : 1;
    if (differing == 0) EXPECT_EQ(got.Damage.ValuesLost(), nulled) << variant;
    else EXPECT_GE(got.Damage.ValuesLost(), nulled) << variant;
    if (missing > 0) {
        EXPECT_FALSE(got.Damage.Empty()) << variant << ": " << missing << " records left out without a report";
        EXPECT_TRUE(got.Damage.LossUnknown() || got.Damage.RowsLost() >= missing)
            << variant << ": " << missing << " records left out, " << got.Damage.RowsLost() << " counted";
    }
    if (differing > 0) return TVerdict::OtherValues;
    return missing + nulled == 0 && got.Damage.Empty() ? TVerdict::Same : TVerdict::Salvaged;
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
    const odstest::TPages layout(original);
    const size_t pageSize = layout.PageSize;
    const size_t pages = original.size() / pageSize;
    std::map<std::string, uint16_t> relations;
    const auto db = ods::TDatabase::Open(source);
    std::map<std::string, std::map<uint64_t, uint32_t>> pageOf;  // per table, sequence -> data page
    for (const ods::TTable& t : db->Tables()) {
        relations[t.Name] = t.RelationId;
        for (uint32_t page : layout.DataPages(t.RelationId)) pageOf[t.Name][layout.Sequence(page)] = page;
    }
    for (const auto& [table, read] : clean.Tables) ASSERT_TRUE(read.Damage.Empty()) << table;

    std::mt19937 random(20261213);
    auto below = [&](size_t n) { return size_t(random() % n); };
    const std::string file = dir.File("variante.fdb");
    int same = 0, refused = 0, failed = 0, salvaged = 0, changed = 0;
    const int variants = GetParam().Variants;
    for (int v = 0; v < variants; ++v) {
        std::string b = original;
        const int kind = int(below(10));
        std::string what;
        std::set<uint32_t> flipped;  // pages whose bytes changed in place: a flip may go unseen
        if (kind < 6) {
            // Bytes flipped, mostly past the header page.
            const size_t first = below(10) == 0 ? 0 : pageSize;
            const int count = 1 + int(below(16));
            for (int i = 0; i < count; ++i) {
                const size_t at = first + below(b.size() - first);
                b[at] ^= char(1 + below(255));
                flipped.insert(uint32_t(at / pageSize));
            }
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
        const std::string variant = name + ", variant " + std::to_string(v) + " (" + what + ")";
        for (const auto& [table, read] : got.Tables) {
            // A page copied over another is no flip: what it brings must be caught, or be the same.
            switch (Judge(clean.Tables.at(table), read, layout, relations.at(table), pageOf[table], flipped, variant)) {
                case TVerdict::Same: ++same; break;
                case TVerdict::Failed: ++failed; break;
                case TVerdict::Salvaged: ++salvaged; break;
                case TVerdict::OtherValues: ++changed; break;
            }
        }
    }
    // Flipped bytes inside stored values carry no check the reader could make:
    // such tables read to their end with other values.
    std::cout << name << ": " << variants << " variants; files refused " << refused << "; tables read as before " << same
              << ", read with their damage reported " << salvaged << ", failed with an error " << failed
              << ", read with other values where bytes were flipped " << changed << "\n";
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
