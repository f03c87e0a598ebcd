#pragma once
// A buffered dataset over one table: opening counts the table's rows and
// learns its columns and key; new rows are inserted and posted into a local
// buffer, and ApplyUpdates sends each of them to the engine as one INSERT
// through the insert cache (InsertCache.h), reconciling the rows it refuses.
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
    // Reading beside writing. BeginApply hands every pending row to the
    // dataset's writer, a thread that sends them in the connection's open
    // transaction (or one of its own) while new rows are inserted and posted
    // here; nothing else may use the connection meanwhile. EndApply waits for
    // it and reconciles the rows it refused in posting order, on the caller's
    // thread, as ApplyUpdates does, except that the writer has sent every row
    // by then: a handler's raAbort stops nothing, and a row kept returns to the
    // front of the pending rows. A connection lost or a failed disk stops the
    // writer at its row, which stays pending with the rows after it, and fails
    // EndApply as it fails ApplyUpdates. Returns the number of refused rows.
    void BeginApply();
    int EndApply();
    // Forgets the last `rows` pending rows (rows read ahead of a batch that ended the table).
    void DropPending(int rows);
    // A batch is with the writer: EndApply is due.
    bool Applying() const { return FSendingCount > 0; }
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
    // Moves the writer's rows from `from` on to the pending rows, at `at`.
    void ReturnToPending(int from, int at);
    // Waits for the writer and forgets its rows (Close, the destructor).
    void DropApply();
    std::string SelectText() const;

    std::unique_ptr<TSQLDataSet> FDataSet;
    std::unique_ptr<InsertCache> FCache;
    unsigned FRowLength = 0;
    int FReadCount = 0;           // rows found in the table at open
    Row FEdit;                    // the row being inserted, or the last one posted
    std::vector<Row> FPending;    // slots reused from batch to batch
    int FPendingCount = 0;
    std::vector<Row> FSending;  // the rows with the writer; slots reused too
    int FSendingCount = 0;
    std::vector<Unsent> FUnsent;
    std::unique_ptr<base::TBackgroundJob> FWriter;
    bool FInserting = false;
    int FApplyingRow = -1;
    std::vector<std::string> FKeyFields;
};

}  // namespace dbx
