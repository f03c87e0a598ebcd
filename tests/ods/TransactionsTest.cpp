// A file whose transactions fill more than one inventory page: a version is
// judged by the page that holds its transaction's state.
#include <gtest/gtest.h>

#include "EngineRows.h"
#include "Isql.h"
#include "Patch.h"
#include "Shell.h"
#include "TempDir.h"
#include "dbx/TSQLConnection.h"
#include "dbx/WriteMode.h"
#include "ods/Database.h"

namespace {

std::vector<std::string> Rows(const std::string& file) {
    auto db = ods::TDatabase::Open(file);
    const ods::TTable* t = db->FindTable("T");
    EXPECT_NE(t, nullptr);
    std::vector<std::string> rows;
    if (t)
        for (auto c = db->OpenTable(*t); c->Next();) rows.push_back(std::to_string(c->Row()[0].Int) + " " + c->Row()[1].Bytes);
    return rows;
}

TEST(Transactions, VersionsOfTransactionsOnTheSecondInventoryPageAreJudgedByIt) {
    testdb::TempDir dir;
    const std::string file = dir.File("muitas.fdb");
    const auto made = testdb::IsqlScript("", "CREATE DATABASE '" + file + "' PAGE_SIZE 4096;\n"
                                             "CREATE TABLE T (ID INTEGER, V VARCHAR(20));\nCOMMIT;\n"
                                             "INSERT INTO T VALUES (1, 'um');\nINSERT INTO T VALUES (2, 'dois');\n"
                                             "INSERT INTO T VALUES (3, 'tres');\nCOMMIT;\n");
    ASSERT_EQ(made.status, 0) << made.output;
    // Thousands of commits: without waiting for the disk on each.
    std::string reason;
    ASSERT_TRUE(dbx::SetWriteMode(file, "SYSDBA", "", dbx::WriteMode::Bulk, &reason)) << reason;
    const uint32_t perPage = (4096 - 20) * 4;
    {
        // A reader's transaction stays open throughout: the oldest interesting
        // transaction in the header stays before it, so the later ones are looked up.
        dbx::TSQLConnection holder, writer;
        for (dbx::TSQLConnection* c : {&holder, &writer}) {
            c->Params.SetValues("User_Name", "SYSDBA");
            c->Params.SetValues("Database", file);
        }
        dbx::TDBXTransaction* old = holder.BeginTransaction();
        holder.ExecuteDirect("update T set V = 'aberta' where ID = 3");
        for (uint32_t i = 0; i < perPage + 50; ++i) {
            dbx::TDBXTransaction* t = writer.BeginTransaction();
            writer.CommitFreeAndNil(t);
        }
        writer.ExecuteDirect("update T set V = 'depois' where ID = 1");
        writer.ExecuteDirect("delete from T where ID = 2");
        writer.Close();
        holder.RollbackFreeAndNil(old);
    }
    const std::string bytes = testdb::ReadBytes(file);
    ASSERT_GT(odstest::Get32(bytes, 36), perPage) << "the last transaction is on the second inventory page";
    EXPECT_LT(odstest::Get32(bytes, 28), perPage) << "so the header's oldest interesting transaction forces a look-up";

    const std::vector<std::string> rows = Rows(file);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 depois", "3 tres"}));

    // Every transaction of the second page marked dead: the update and the
    // delete are undone, their back versions (kept for the open reader) shown.
    std::string dead = bytes;
    size_t tip0 = 1;
    while (tip0 * 4096 < dead.size() && dead[tip0 * 4096] != 3) ++tip0;
    const uint32_t tip1 = odstest::Get32(dead, tip0 * 4096 + 16);
    ASSERT_NE(tip1, 0u) << "the first inventory page links to the second";
    std::fill(dead.begin() + long(tip1 * 4096 + 20), dead.begin() + long(tip1 * 4096 + 4096), char(0xAA));
    testdb::WriteBytes(dir.File("mortas.fdb"), dead);
    EXPECT_EQ(Rows(dir.File("mortas.fdb")), (std::vector<std::string>{"1 um", "2 dois", "3 tres"}));

    // What the engine reads (its attach may clean the file up: after the reader).
    odstest::EngineRows engine(file);
    engine.Open("T", {"ID", "V"});
    std::vector<std::string> theirs;
    for (std::vector<dbx::Variant> row; engine.Next(row);) theirs.push_back(row[0].ToString() + " " + row[1].ToString());
    EXPECT_EQ(rows, theirs);
}

}  // namespace
