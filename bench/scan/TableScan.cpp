// Reads every row of every user table of a database file, and prints the rows
// and the seconds it took. "pages" reads the file with the page reader (every
// value decoded, every blob's contents read); "engine" runs select * of each
// table through the embedded engine and fetches every row. The table list comes
// from the page reader in both cases, so both read the same tables.
//   table_scan pages|engine FILE
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "base/Text.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "ods/Database.h"

namespace {

// The bytes of the texts and blobs read, printed so that no value goes unread.
uint64_t textBytes = 0;

uint64_t ScanPages(const ods::TDatabase& db) {
    uint64_t rows = 0;
    for (const ods::TTable& t : db.Tables()) {
        auto cursor = db.OpenTable(t);
        while (cursor->Next()) {
            ++rows;
            for (const ods::TValue& v : cursor->Row()) textBytes += v.Bytes.size();
        }
    }
    return rows;
}

uint64_t ScanEngine(const ods::TDatabase& db, const std::string& file) {
    dbx::TSQLConnection conn;
    conn.Params.SetValues("User_Name", "SYSDBA");
    conn.Params.SetValues("Database", file);
    conn.Open();
    uint64_t rows = 0;
    for (const ods::TTable& t : db.Tables()) {
        dbx::TSQLQuery q;
        q.SQLConnection = &conn;
        q.SetSQL("select * from " + base::QuotedSqlName(t.Name));
        for (q.Open(); !q.Eof(); q.Next()) ++rows;
    }
    conn.Close();
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "pages") != 0 && std::strcmp(argv[1], "engine") != 0)) {
        std::fprintf(stderr, "usage: table_scan pages|engine FILE\n");
        return 2;
    }
    try {
        const auto t0 = std::chrono::steady_clock::now();
        auto db = ods::TDatabase::Open(argv[2]);
        const uint64_t rows = std::strcmp(argv[1], "pages") == 0 ? ScanPages(*db) : ScanEngine(*db, argv[2]);
        const std::chrono::duration<double> s = std::chrono::steady_clock::now() - t0;
        std::printf("%llu %.3f %llu\n", static_cast<unsigned long long>(rows), s.count(),
                    static_cast<unsigned long long>(textBytes));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "table_scan: %s\n", e.what());
        return 1;
    }
}
