// Applying buffered inserts: rows the engine refuses reach the reconcile
// handler one by one, the others are applied, inside the open transaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Isql.h"
#include "TempDir.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/NSimpleDS.h"

using namespace dbx;

namespace {

class ApplyUpdates : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("apply.fdb");
        testdb::CreateDatabase(file,
                               "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY);\n"
                               "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, P_ID INTEGER REFERENCES P(ID),"
                               " NOME VARCHAR(10) DEFAULT 'padrão', CODE VARCHAR(5) UNIQUE);\n"
                               "INSERT INTO P VALUES (1);\n");
        for (TSQLConnection* c : {&conn, &other}) {
            c->Params.SetValues("Database", file);
            c->Params.SetValues("User_Name", "SYSDBA");
        }
        ds.Connection = &conn;
        ds.DataSet()->CommandType = TSQLCommandType::ctTable;
        ds.DataSet()->CommandText = "C";
        ds.OnReconcileError = [this](TSimpleDataSet*, EReconcileError& E, TUpdateKind kind, TReconcileAction& A) {
            EXPECT_EQ(kind, TUpdateKind::ukInsert);
            rejected.push_back(E.Message());
            A = TReconcileAction::raCancel;
        };
    }

    void AddRow(int id, int parent, const char* code = nullptr) {
        ds.Insert();
        ds.FieldByName("ID")->SetAsInteger(id);
        ds.FieldByName("P_ID")->SetAsInteger(parent);
        if (code) ds.FieldByName("CODE")->SetAsString(code);
        ds.Post();
    }

    std::string Count(TSQLConnection& c, const std::string& where = "") {
        TSQLQuery q;
        q.SQLConnection = &c;
        q.SetSQL("select count(*) qt from C " + where);
        q.Open();
        return q.FieldByName("QT")->AsString();
    }

    testdb::TempDir dir;
    std::string file;
    TSQLConnection conn, other;
    TNSimpleDataSet ds;
    std::vector<std::string> rejected;
};

TEST_F(ApplyUpdates, RejectedRowsGoToTheHandlerAndTheOthersAreApplied) {
    ds.Open();
    TDBXTransaction* xt = conn.BeginTransaction();
    for (int id = 1; id <= 10; ++id) AddRow(id, 1);
    AddRow(5, 1);   // duplicate primary key
    AddRow(20, 9);  // parent that does not exist
    AddRow(21, 1);
    EXPECT_EQ(ds.ApplyUpdates(-1), 2);
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_NE(rejected[0].find("PRIMARY or UNIQUE KEY"), std::string::npos) << rejected[0];
    EXPECT_NE(rejected[1].find("FOREIGN KEY"), std::string::npos) << rejected[1];
    for (const std::string& m : rejected) EXPECT_NE(m.find("SQL error code = -"), std::string::npos) << m;
    EXPECT_EQ(ds.ChangeCount(), 0) << "cancelled rows leave the buffer";

    EXPECT_EQ(Count(other), "0") << "nothing is visible before the commit";
    conn.CommitFreeAndNil(xt);
    EXPECT_EQ(xt, nullptr);
    EXPECT_EQ(Count(other), "11");
    // Columns without a value are left out of the insert, so defaults apply.
    EXPECT_EQ(Count(other, "where NOME = 'padr\xE3o'"), "11");
}

// Each refused row's message is the engine's own text for that row, also when
// several rows are refused for one reason with other values: the engine's tool
// says the same of the same inserts into a copy of the database.
TEST_F(ApplyUpdates, EachRefusedRowsMessageIsTheEnginesTextForThatRow) {
    const std::string copy = dir.File("copia.fdb");
    std::filesystem::copy_file(file, copy);
    const struct {
        int id, parent;
        const char* code;
    } rows[] = {{1, 1, "A"}, {2, 7, nullptr}, {3, 8, nullptr}, {1, 1, nullptr}, {4, 9, nullptr},
                {5, 1, "A"},  {6, 1, "B"},    {7, 1, "B"},     {2, 1, nullptr}};
    ds.Open();
    TDBXTransaction* xt = conn.BeginTransaction();
    std::string script;
    for (const auto& r : rows) {
        AddRow(r.id, r.parent, r.code);
        script += "INSERT INTO C (ID, P_ID, CODE) VALUES (" + std::to_string(r.id) + ", " + std::to_string(r.parent) +
                  ", " + (r.code ? "'" + std::string(r.code) + "'" : "NULL") + ");\n";
    }
    EXPECT_EQ(ds.ApplyUpdates(-1), 6);
    conn.CommitFreeAndNil(xt);
    conn.Close();

    // The tool's text of each failed statement: the lines between its
    // "Statement failed" and the line that names where it stopped.
    const std::string scriptFile = dir.File("linhas.sql");
    std::ofstream(scriptFile) << script << "COMMIT;\n";
    const testdb::IsqlOutput out = testdb::IsqlFile(copy, scriptFile, "", false);
    std::vector<std::string> engine;
    for (const std::string& line : testdb::Lines(out.output)) {
        if (line.rfind("Statement failed", 0) == 0) {
            engine.emplace_back();
        } else if (line.rfind("After line", 0) == 0 || engine.empty()) {
            continue;
        } else {
            engine.back() += (engine.back().empty() ? "" : "\n") + line;
        }
    }
    ASSERT_EQ(rejected.size(), 6u);
    ASSERT_EQ(engine.size(), rejected.size()) << out.output;
    for (size_t i = 0; i < rejected.size(); ++i) {
        const std::string ours = rejected[i].substr(0, rejected[i].rfind("\nSQL error code = "));
        EXPECT_EQ(ours, engine[i]);
    }
    EXPECT_NE(rejected[0].find("(\"P_ID\" = 7)"), std::string::npos) << rejected[0];
    EXPECT_NE(rejected[1].find("(\"P_ID\" = 8)"), std::string::npos) << rejected[1];
}

TEST_F(ApplyUpdates, WithoutAnOpenTransactionTheApplyCommitsByItself) {
    ds.Open();
    AddRow(1, 1, "A");
    AddRow(2, 1, "A");  // unique code repeated
    EXPECT_EQ(ds.ApplyUpdates(-1), 1);
    EXPECT_EQ(Count(other), "1");
}

TEST_F(ApplyUpdates, ActionsOtherThanCancelKeepTheRowAndAbortStops) {
    ds.OnReconcileError = [this](TSimpleDataSet*, EReconcileError& E, TUpdateKind, TReconcileAction& A) {
        rejected.push_back(E.Message());
        A = rejected.size() == 1 ? TReconcileAction::raSkip : TReconcileAction::raAbort;
    };
    ds.Open();
    AddRow(1, 7);  // skipped: stays buffered
    AddRow(2, 1);
    AddRow(3, 8);  // abort: this and the rest stay buffered
    AddRow(4, 1);
    EXPECT_EQ(ds.ApplyUpdates(-1), 2);
    EXPECT_EQ(ds.ChangeCount(), 3);
    EXPECT_EQ(Count(other), "1");
    ds.EmptyDataSet();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    EXPECT_EQ(Count(other), "1");
}

TEST_F(ApplyUpdates, ApplyThatCannotRunFails) {
    ds.Open();
    AddRow(1, 1);
    conn.Close();  // the dataset loses its connection
    EXPECT_FALSE(ds.Active());
    EXPECT_THROW(ds.ApplyUpdates(-1), Exception);
}

TEST_F(ApplyUpdates, BatchesReuseTheBufferAndEveryRowArrives) {
    ds.Open();
    TDBXTransaction* xt = conn.BeginTransaction();
    for (int batch = 0; batch < 5; ++batch) {
        for (int k = 0; k < 50; ++k) AddRow(batch * 50 + k + 1, 1);
        EXPECT_EQ(ds.ApplyUpdates(-1), 0);
        ds.EmptyDataSet();
    }
    conn.CommitFreeAndNil(xt);
    EXPECT_EQ(Count(other), "250");
    EXPECT_TRUE(rejected.empty());
}

}  // namespace

// Reading beside writing: one batch with the writer while the next is posted.
// The refused rows of the batch sent reach the handler in posting order, at
// EndApply, and the rows posted meanwhile stay pending, behind any row the
// handler kept.
TEST_F(ApplyUpdates, TheWriterSendsOneBatchWhileTheNextIsPosted) {
    std::vector<TReconcileAction> actions = {TReconcileAction::raSkip, TReconcileAction::raCancel};
    ds.OnReconcileError = [&](TSimpleDataSet* d, EReconcileError& E, TUpdateKind, TReconcileAction& A) {
        // The handler reads the refused row as the current one.
        rejected.push_back(d->FieldByName("ID")->AsString() + ": " + E.Message());
        A = actions.empty() ? TReconcileAction::raCancel : actions.front();
        if (!actions.empty()) actions.erase(actions.begin());
    };
    ds.Open();
    TDBXTransaction* xt = conn.BeginTransaction();
    AddRow(1, 7);  // no parent 7: kept by the handler
    AddRow(2, 1);
    AddRow(2, 1);  // its key twice: dropped
    AddRow(3, 1);
    ds.BeginApply();
    EXPECT_TRUE(ds.Applying());
    EXPECT_THROW(ds.ApplyUpdates(-1), Exception) << "one batch at a time";
    AddRow(10, 1);  // posted while the writer sends
    AddRow(11, 1);
    EXPECT_EQ(ds.EndApply(), 2);
    EXPECT_FALSE(ds.Applying());
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[0].rfind("1: ", 0), 0u) << rejected[0];
    EXPECT_NE(rejected[0].find("FOREIGN KEY"), std::string::npos) << rejected[0];
    EXPECT_EQ(rejected[1].rfind("2: ", 0), 0u) << rejected[1];
    EXPECT_NE(rejected[1].find("PRIMARY or UNIQUE KEY"), std::string::npos) << rejected[1];
    EXPECT_EQ(ds.ChangeCount(), 3) << "the kept row and the two posted meanwhile";

    // The row kept goes first: refused again, before the others are sent.
    rejected.clear();
    ds.DropPending(1);  // row 11, as rows read ahead of a stopped table
    EXPECT_EQ(ds.ChangeCount(), 2);
    ds.BeginApply();
    EXPECT_EQ(ds.EndApply(), 1);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].rfind("1: ", 0), 0u) << rejected[0];
    EXPECT_EQ(ds.ChangeCount(), 0);
    conn.CommitFreeAndNil(xt);
    EXPECT_EQ(Count(other), "3");
    EXPECT_EQ(Count(other, "where ID in (2, 3, 10)"), "3");
}

// A batch handed while another is with the writer waits behind it: the
// writer sends both in order, and each EndApply settles the oldest, its
// refusals only, in posting order.
TEST_F(ApplyUpdates, ABatchHandedBehindAnotherIsSentAfterItAndSettledInTurn) {
    ds.OnReconcileError = [&](TSimpleDataSet* d, EReconcileError& E, TUpdateKind, TReconcileAction& A) {
        rejected.push_back(d->FieldByName("ID")->AsString() + ": " + E.Message());
        A = TReconcileAction::raCancel;
    };
    ds.Open();
    TDBXTransaction* xt = conn.BeginTransaction();
    AddRow(1, 1);
    AddRow(2, 7);  // no parent 7
    AddRow(3, 1);
    ds.BeginApply();
    AddRow(4, 1);
    AddRow(1, 1);  // the key of the first batch's row 1: refused once that one is in
    ds.BeginApply();
    AddRow(5, 1);
    EXPECT_EQ(ds.BatchesSent(), 2);
    EXPECT_EQ(ds.RowsAfterOldest(), 3) << "the batch behind and the row posted since";

    EXPECT_EQ(ds.EndApply(), 1);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].rfind("2: ", 0), 0u) << rejected[0];
    EXPECT_EQ(ds.BatchesSent(), 1);
    EXPECT_EQ(ds.RowsAfterOldest(), 1);

    EXPECT_EQ(ds.EndApply(), 1);
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[1].rfind("1: ", 0), 0u) << rejected[1];
    EXPECT_NE(rejected[1].find("PRIMARY or UNIQUE KEY"), std::string::npos) << rejected[1];
    EXPECT_FALSE(ds.Applying());
    EXPECT_EQ(ds.ChangeCount(), 1) << "row 5, never sent";

    // The slots of the settled batches are used again, and every row arrives.
    for (int round = 0; round < 3; ++round) {
        for (int id = 100 + 10 * round; id < 110 + 10 * round; ++id) AddRow(id, 1);
        ds.BeginApply();
    }
    EXPECT_EQ(ds.BatchesSent(), 3);
    while (ds.Applying()) EXPECT_EQ(ds.EndApply(), 0);
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    conn.CommitFreeAndNil(xt);
    EXPECT_EQ(Count(other), "34");
    EXPECT_EQ(Count(other, "where ID in (1, 3, 4, 5)"), "4");
}

// A handler that fails ends the apply, and leaves no batch with the writer:
// the one behind was sent, its rows are in.
TEST_F(ApplyUpdates, AHandlerThatFailsLeavesNoBatchWithTheWriter) {
    ds.OnReconcileError = [](TSimpleDataSet*, EReconcileError&, TUpdateKind, TReconcileAction&) {
        throw EDatabaseError("the handler failed");
    };
    ds.Open();
    TDBXTransaction* xt = conn.BeginTransaction();
    AddRow(1, 7);  // no parent 7
    ds.BeginApply();
    AddRow(2, 1);
    AddRow(3, 1);
    ds.BeginApply();
    EXPECT_THROW(ds.EndApply(), EDatabaseError);
    EXPECT_FALSE(ds.Applying());
    EXPECT_EQ(ds.EndApply(), 0);
    conn.CommitFreeAndNil(xt);
    EXPECT_EQ(Count(other), "2");
}

// Closing the dataset waits for every batch with the writer, each in its own
// transaction when none is open.
TEST_F(ApplyUpdates, ACloseWaitsForEveryBatchWithTheWriter) {
    ds.Open();
    for (int batch = 0; batch < 3; ++batch) {
        for (int id = 1 + 200 * batch; id <= 200 * (batch + 1); ++id) AddRow(id, 1);
        ds.BeginApply();
    }
    ds.Close();
    EXPECT_FALSE(ds.Applying());
    EXPECT_EQ(Count(other), "600");
}

// Without an open transaction the writer commits its own, as ApplyUpdates does;
// a dataset closed while its writer sends waits for it first.
TEST_F(ApplyUpdates, TheWritersOwnTransactionAndACloseDuringTheSend) {
    ds.Open();
    for (int id = 1; id <= 200; ++id) AddRow(id, 1);
    ds.BeginApply();
    EXPECT_EQ(ds.EndApply(), 0);
    EXPECT_EQ(Count(other), "200");
    for (int id = 201; id <= 400; ++id) AddRow(id, 1);
    ds.BeginApply();
    ds.Close();
    EXPECT_FALSE(ds.Applying());
    EXPECT_EQ(ds.EndApply(), 0);
    EXPECT_EQ(Count(other), "400") << "the close waited for the writer's own commit";
}
