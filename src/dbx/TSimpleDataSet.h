#pragma once
// A buffered dataset over one table: opening counts the table's rows and
// learns its columns and key; new rows are inserted and posted into a local
// buffer, and ApplyUpdates sends each of them to the engine as one INSERT
// through the insert cache (InsertCache.h), reconciling the rows it refuses.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbx/TDBXError.h"
#include "dbx/TDataSet.h"

namespace base {
class TBackgroundJob;
}

namespace dbx {

class TSQLConnection;
class TSimpleDataSet;
class InsertCache;

enum class TSQLCommandType { ctQuery, ctTable };
enum class TUpdateKind { ukModify, ukInsert, ukDelete };
enum class TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

// The inner SQL dataset: what the buffered dataset reads.
class TSQLDataSet {
public:
    TSQLCommandType CommandType = TSQLCommandType::ctQuery;
    std::string CommandText;
};

using TReconcileErrorEvent =
    std::function<void(TSimpleDataSet* DataSet, EReconcileError& E, TUpdateKind UpdateKind,
                       TReconcileAction& Action)>;

class TSimpleDataSet : public TDataSet {
public:
    TSimpleDataSet();
    ~TSimpleDataSet() override;

    TSQLConnection* Connection = nullptr;
    TReconcileErrorEvent OnReconcileError;
    TSQLDataSet* DataSet() const { return FDataSet.get(); }

    // Table mode opens "the table" by name; query mode runs CommandText. The
    // rows found are counted, not kept: nothing here edits them.
    void Open() override;
    // Discards the buffer, applied or not.
    void Close() override;
    void Next() override;

    // Starts a new row, every field null; Post checks the required fields and
    // adds the row to the buffer; Cancel drops it.
    void Insert();
    void Post();
    void Cancel();

    // Sends every buffered new row as one INSERT naming its non-null columns,
    // in the connection's open transaction or in one of its own. A row the engine
    // refuses goes to OnReconcileError; raCancel drops it, raAbort stops the
    // apply, the other actions keep it buffered. Fails only when the apply cannot
    // run at all. Returns the number of refused rows.
    int ApplyUpdates(int MaxErrors);
    // Reading beside writing. BeginApply hands every pending row, as one
    // batch, to the dataset's writer, a thread that sends the batches in the
    // order handed, in the connection's open transaction (or one of its own
    // per batch), while new rows are inserted and posted here; nothing else may
    // use the connection meanwhile. A batch handed while another is with the
    // writer waits behind it, so the writer goes on without waiting for the
    // caller. EndApply waits for the oldest batch and reconciles the rows it
    // refused in posting order, on the caller's thread, as ApplyUpdates does,
    // except that the writer has sent every row by then: a handler's raAbort
    // stops nothing, and a row kept returns to the front of the pending rows.
    // A connection lost or a failed disk stops the writer at its row, which
    // stays pending with the rows after it, those of the batches behind it
    // included (none of them is sent), and fails EndApply as it fails
    // ApplyUpdates. A handler that throws fails EndApply too, once the batches
    // behind have been sent; what they refused is not told. Returns the number
    // of refused rows.
    void BeginApply();
    int EndApply();
    // Forgets the last `rows` pending rows (rows read ahead of a batch that ended the table).
    void DropPending(int rows);
    // A batch is with the writer: EndApply is due.
    bool Applying() const { return !FSent.empty(); }
    // Batches with the writer.
    int BatchesSent() const { return static_cast<int>(FSent.size()); }
    // Rows posted after the oldest batch with the writer: those of the batches
    // behind it and the pending ones.
    int RowsAfterOldest() const;
    // While ApplyUpdates runs (in OnReconcileError): the position of the row
    // being sent among the rows pending when the apply began, in posting order.
    int ApplyingRow() const { return FApplyingRow; }
    // The columns of the table's primary key, in key order (table mode).
    const std::vector<std::string>& KeyFieldNames() const { return FKeyFields; }
    // Pending new rows.
    int ChangeCount() const { return FPendingCount; }
    // Rows in the buffer: those read at open plus those posted.
    int RecordCount() const;
    // Discards every local row without sending anything.
    void EmptyDataSet();

    uint8_t* ActiveBuffer() override;
    void ReadBlob(const TField& f, std::string& out) override;
    void WriteBlob(TField& f, const char* p, size_t n) override;
    void CheckEditable() const override;

private:
    struct Row {
        std::vector<uint8_t> data;
        std::vector<std::string> blobs;  // one per column, used by blob columns only
    };
    // What the writer could not send: a refusal (the engine's message), or the
    // failure that stopped it.
    struct Unsent {
        int index;
        std::string message;
        std::exception_ptr failure;
    };
    void ResetRow(Row& r) const;
    // A refused row handed to OnReconcileError as the current one; its action.
    TReconcileAction Reconcile(Row& row, EReconcileError& err);
    // A batch with the writer, and what the writer could not send of it.
    struct Batch {
        std::vector<Row> rows;  // the first `count` are the batch's; slots reused
        int count = 0;
        std::vector<Unsent> unsent;
        bool skipped = false;  // behind a batch that failed: not sent at all
    };
    // The oldest batch settled: its rows from `from` on, and every row of the
    // batches behind it, go back to the pending rows, in order, at `at`.
    void ReturnToPending(int from, int at);
    // Waits for the writer and forgets its rows (Close, the destructor).
    void DropApply();
    // The oldest batch leaves; its slots are kept for a batch to come.
    void Retire();
    std::string SelectText() const;

    std::unique_ptr<TSQLDataSet> FDataSet;
    std::unique_ptr<InsertCache> FCache;
    unsigned FRowLength = 0;
    int FReadCount = 0;           // rows found in the table at open
    Row FEdit;                    // the row being inserted, or the last one posted
    std::vector<Row> FPending;    // slots reused from batch to batch
    int FPendingCount = 0;
    std::deque<Batch> FSent;              // the batches with the writer, oldest first
    std::vector<std::vector<Row>> FSpare;  // slots of batches settled
    // The writer stopped on a failure: the batches behind it are not sent.
    std::atomic<bool> FWriterStopped{false};
    std::unique_ptr<base::TBackgroundJob> FWriter;
    bool FInserting = false;
    int FApplyingRow = -1;
    std::vector<std::string> FKeyFields;
};

}  // namespace dbx
