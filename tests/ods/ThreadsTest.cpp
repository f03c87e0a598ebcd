// Cursors of one database read on threads of their own at once give the same
// rows as one after the other (each cursor has its own page cache).
#include <gtest/gtest.h>

#include <thread>

#include "OldFiles.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

std::string Digest(const ods::TDatabase& db, const ods::TTable& t) {
    uint64_t h = 14695981039346656037ull, rows = 0;
    auto mix = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    };
    auto c = db.OpenTable(t);
    while (c->Next()) {
        ++rows;
        for (const ods::TValue& v : c->Row()) {
            mix(&v.Null, 1);
            mix(&v.Int, 8);
            mix(&v.Dbl, 8);
            mix(&v.Date, 4);
            mix(&v.Time, 4);
            mix(v.Bytes.data(), v.Bytes.size());
        }
    }
    return std::to_string(rows) + ":" + std::to_string(h);
}

TEST(Threads, CursorsOnThreadsOfTheirOwnReadWhatTheyReadOneAfterTheOther) {
    testdb::TempDir dir;
    auto db = ods::TDatabase::Open(odstest::Unpack(dir, "historia-fb21-4096"));
    const auto& tables = db->Tables();
    std::vector<std::string> alone, together(tables.size());
    for (const ods::TTable& t : tables) alone.push_back(Digest(*db, t));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < tables.size(); ++i)
        threads.emplace_back([&, i] { together[i] = Digest(*db, tables[i]); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(together, alone);
    EXPECT_EQ(alone.size(), 4u);
}

}  // namespace
