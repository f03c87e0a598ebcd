// The buffered dataset: open, the buffer of new rows, and the apply that sends
// them through the insert cache and hands refused rows to OnReconcileError.
#include "dbx/TSimpleDataSet.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <exception>
#include <optional>

#include "dbx/Engine.h"
#include "dbx/Handles.h"
#include "dbx/InsertCache.h"
#include "dbx/TableCatalog.h"
#include "dbx/TSQLConnection.h"
#include "base/BackgroundJob.h"
#include "base/Misc.h"

namespace dbx {

TSimpleDataSet::TSimpleDataSet()
    : FDataSet(std::make_unique<TSQLDataSet>()), FCache(std::make_unique<InsertCache>()) {}

TSimpleDataSet::~TSimpleDataSet() {
    DropApply();
    FCache->Clear();
    if (Connection) Connection->UnregisterClient(this);
}

std::string TSimpleDataSet::SelectText() const {
    if (FDataSet->CommandType == TSQLCommandType::ctTable) return "select * from " + FDataSet->CommandText;
    return FDataSet->CommandText;
}

void TSimpleDataSet::Open() {
    if (FActive) return;
    if (!Connection) throw EDatabaseError("Missing connection");
    if (FDataSet->CommandText.empty()) throw EDatabaseError("No table or query named");
    Firebird::IAttachment* att = Connection->Attachment().att.get();
    TransactionInUse t = UseTransaction(*Connection);
    Firebird::ITransaction* tra = t.tra;
    const std::string sql = SelectText();
    try {
        TTableCatalog catalog;
        Guarded([&] {
            Status st;
            StatementHandle stmt(
                att->prepare(&st, tra, 0, sql.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
            if (!(stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR))
                throw EDatabaseError("The statement returns no rows: " + sql);
            MetadataHandle described(stmt->getOutputMetadata(&st));
            FCache->rowMeta = TextsReadable(described.get());
            FRowLength = FCache->rowMeta->getMessageLength(&st);
            FCache->table = FDataSet->CommandType == TSQLCommandType::ctTable
                                ? FDataSet->CommandText
                                : std::string(FCache->rowMeta->getRelation(&st, 0));
            // The table's current rows: only counted, as nothing here edits them.
            std::vector<uint8_t> scratch(FRowLength);
            ResultSetHandle rs(stmt->openCursor(&st, tra, nullptr, nullptr, FCache->rowMeta.get(), 0));
            FReadCount = 0;
            while (rs->fetchNext(&st, scratch.data()) == Firebird::IStatus::RESULT_OK) ++FReadCount;
            dbx::Close(rs);
            Free(stmt);
        });
        if (FDataSet->CommandType == TSQLCommandType::ctTable) catalog = ReadTableCatalog(att, tra, FCache->table);
        t.CommitOwn();
        FCache->att = att;
        FCache->columns = ReadColumns(FCache->rowMeta.get());
        for (TColumnInfo& c : FCache->columns)
            for (const std::string& d : catalog.WithDefault)
                if (d == c.Name) c.HasDefault = true;
        FKeyFields = std::move(catalog.KeyColumns);
        CreateFields(FCache->columns);
    } catch (...) {
        FCache->Clear();
        FKeyFields.clear();
        DestroyFields();
        throw;
    }
    FEdit.data.assign(FRowLength, 0);
    FEdit.blobs.assign(FCache->columns.size(), std::string());
    ResetRow(FEdit);
    FPendingCount = 0;
    FInserting = false;
    FActive = true;
    FEof = FReadCount == 0;
    Connection->RegisterClient(this);
}

void TSimpleDataSet::Close() {
    if (!FActive) return;
    DropApply();
    FActive = false;
    FInserting = false;
    FEof = true;
    FPendingCount = 0;
    FPending.clear();
    DestroyFields();
    FCache->Clear();
    if (Connection) Connection->UnregisterClient(this);
}

void TSimpleDataSet::Next() {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    FEof = true;
}

void TSimpleDataSet::ResetRow(Row& r) const {
    const int16_t null = -1;
    for (const TColumnInfo& c : FCache->columns) {
        std::memcpy(r.data.data() + c.NullOffset, &null, sizeof null);
        if (c.SqlType == SQL_BLOB) r.blobs[c.Index].clear();
    }
}

void TSimpleDataSet::Insert() {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    if (FInserting) Post();
    ResetRow(FEdit);
    FInserting = true;
}

void TSimpleDataSet::Post() {
    if (!FInserting) throw EDatabaseError("Dataset not in edit or insert mode");
    // A column the table fills with its default when the insert leaves it out
    // (a null is left out) does not need a value here.
    for (const auto& f : FFields)
        if (f->Required() && f->IsNull() && !f->Info().HasDefault) throw EDatabaseError("Field '" + f->FieldName() + "' must have a value");
    if (FPending.size() <= static_cast<size_t>(FPendingCount)) FPending.emplace_back();
    Row& slot = FPending[static_cast<size_t>(FPendingCount)];
    slot.data.assign(FEdit.data.begin(), FEdit.data.end());
    slot.blobs.resize(FEdit.blobs.size());
    for (const TColumnInfo& c : FCache->columns)
        if (c.SqlType == SQL_BLOB) slot.blobs[c.Index].assign(FEdit.blobs[c.Index]);
    ++FPendingCount;
    FInserting = false;
}

void TSimpleDataSet::Cancel() {
    if (!FInserting) return;
    FInserting = false;
    ResetRow(FEdit);
}

int TSimpleDataSet::RecordCount() const { return FReadCount + FPendingCount; }

void TSimpleDataSet::EmptyDataSet() {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    FPendingCount = 0;
    FReadCount = 0;
    FInserting = false;
    ResetRow(FEdit);
}

TReconcileAction TSimpleDataSet::Reconcile(Row& row, EReconcileError& err) {
    TReconcileAction action = TReconcileAction::raSkip;
    // The handler sees the refused row as the current one, as its fields read it.
    std::swap(FEdit, row);
    try {
        if (OnReconcileError) OnReconcileError(this, err, TUpdateKind::ukInsert, action);
    } catch (...) {
        std::swap(FEdit, row);
        throw;
    }
    std::swap(FEdit, row);
    return action;
}

int TSimpleDataSet::ApplyUpdates(int MaxErrors) {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    if (Applying()) throw EDatabaseError("A batch is still with the writer");
    if (FInserting) Post();
    if (FPendingCount == 0) return 0;
    if (!Connection) throw EDatabaseError("Missing connection");
    Firebird::IAttachment* att = Connection->Attachment().att.get();
    if (att != FCache->att) throw EDatabaseError("The connection was closed while the dataset was open");
    TransactionInUse t = UseTransaction(*Connection);

    int errors = 0, kept = 0;
    bool abort = false;
    std::exception_ptr lost;
    for (int i = 0; i < FPendingCount; ++i) {
        Row& row = FPending[static_cast<size_t>(i)];
        FApplyingRow = i;
        bool keep = false;
        if (abort) {
            keep = true;
        } else {
            Firebird::IStatus* refusal = nullptr;
            std::optional<Firebird::FbException> blobFailure;
            try {
                refusal = FCache->Send(row.data, row.blobs, t.tra);
            } catch (const Firebird::FbException& e) {
                blobFailure.emplace(e);
                refusal = blobFailure->getStatus();
            }
            if (refusal) {
                // A connection that went away, or a disk that failed under the
                // database, refused no row: the rows stay pending and the
                // failure is the table's, never a refused row.
                if (ConnectionLost(refusal->getErrors()) ||
                    StorageFailure(refusal->getErrors()) != base::TStorageFailure::None) {
                    try {
                        RaiseEngine(refusal);
                    } catch (const TDBXError&) {
                        lost = std::current_exception();
                    }
                    abort = true;
                    if (kept != i) std::swap(FPending[static_cast<size_t>(kept)], row);
                    ++kept;
                    continue;
                }
                int code = 0;
                EReconcileError err(EngineMessage(refusal, code));
                ++errors;
                const TReconcileAction action = Reconcile(row, err);
                keep = action != TReconcileAction::raCancel;
                if (action == TReconcileAction::raAbort || (MaxErrors >= 0 && errors > MaxErrors)) abort = true;
            }
        }
        // Rows kept for another try move to the front of the buffer.
        if (keep) {
            if (kept != i) std::swap(FPending[static_cast<size_t>(kept)], row);
            ++kept;
        }
    }
    FPendingCount = kept;
    if (lost) std::rethrow_exception(lost);
    t.CommitOwn();
    return errors;
}

void TSimpleDataSet::BeginApply() {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    if (FInserting) Post();
    if (FPendingCount == 0) return;
    if (!Connection) throw EDatabaseError("Missing connection");
    Firebird::IAttachment* att = Connection->Attachment().att.get();
    if (att != FCache->att) throw EDatabaseError("The connection was closed while the dataset was open");
    auto t = std::make_shared<TransactionInUse>(UseTransaction(*Connection));
    Batch& b = FSent.emplace_back();
    if (!FSpare.empty()) {
        b.rows = std::move(FSpare.back());
        FSpare.pop_back();
    }
    std::swap(FPending, b.rows);
    b.count = std::exchange(FPendingCount, 0);
    if (!FWriter) FWriter = std::make_unique<base::TBackgroundJob>();
    // The batch stays where it is until EndApply: a deque keeps its place
    // while batches are added behind it.
    FWriter->Start([this, &b, t] {
        // A batch before this one stopped on a failure: nothing more is sent.
        if (FWriterStopped) {
            b.skipped = true;
            return;
        }
        for (int i = 0; i < b.count; ++i) {
            const Row& row = b.rows[static_cast<size_t>(i)];
            Firebird::IStatus* refusal = nullptr;
            std::optional<Firebird::FbException> blobFailure;
            try {
                refusal = FCache->Send(row.data, row.blobs, t->tra);
            } catch (const Firebird::FbException& e) {
                blobFailure.emplace(e);
                refusal = blobFailure->getStatus();
            } catch (...) {
                FWriterStopped = true;
                b.unsent.push_back({i, std::string(), std::current_exception()});
                return;
            }
            if (!refusal) continue;
            if (ConnectionLost(refusal->getErrors()) ||
                StorageFailure(refusal->getErrors()) != base::TStorageFailure::None) {
                FWriterStopped = true;
                try {
                    RaiseEngine(refusal);
                } catch (const TDBXError&) {
                    b.unsent.push_back({i, std::string(), std::current_exception()});
                }
                return;
            }
            int code = 0;
            b.unsent.push_back({i, EngineMessage(refusal, code), nullptr});
        }
        try {
            t->CommitOwn();
        } catch (...) {
            FWriterStopped = true;
            throw;
        }
    });
}

int TSimpleDataSet::EndApply() {
    if (!Applying()) return 0;
    Batch& b = FSent.front();
    try {
        FWriter->Wait();
    } catch (...) {
        // Its own transaction's commit failed: the rows stay pending.
        ReturnToPending(0, 0);
        throw;
    }
    if (b.skipped) {
        // Only behind a batch that failed, whose EndApply took this one back already.
        ReturnToPending(0, 0);
        throw EDatabaseError("The batch was not sent: the one before it failed");
    }
    int errors = 0, kept = 0;
    for (const Unsent& u : b.unsent) {
        if (u.failure) {
            const std::exception_ptr failure = u.failure;  // the batch goes with its rows
            ReturnToPending(u.index, kept);
            std::rethrow_exception(failure);
        }
        Row& row = b.rows[static_cast<size_t>(u.index)];
        FApplyingRow = u.index;
        EReconcileError err(u.message);
        ++errors;
        TReconcileAction action;
        try {
            action = Reconcile(row, err);
        } catch (...) {
            // A handler that fails ends the apply: the batches behind this one
            // are waited for and forgotten, untold, so none is left half-known.
            Retire();
            DropApply();
            throw;
        }
        // A row kept for another try: the rows sent after it are not, and the
        // writer has already passed them, so it goes back alone.
        if (action != TReconcileAction::raCancel) {
            FPending.insert(FPending.begin() + kept, std::move(row));
            ++kept;
            ++FPendingCount;
        }
    }
    Retire();
    return errors;
}

int TSimpleDataSet::RowsAfterOldest() const {
    int rows = FPendingCount;
    for (size_t i = 1; i < FSent.size(); ++i) rows += FSent[i].count;
    return rows;
}

void TSimpleDataSet::Retire() {
    FSpare.push_back(std::move(FSent.front().rows));
    FSent.pop_front();
    if (FSent.empty()) FWriterStopped = false;
}

void TSimpleDataSet::ReturnToPending(int from, int at) {
    // The batches behind stop at once: the failure flag keeps them from sending.
    std::vector<Row> back;
    for (size_t k = 0; k < FSent.size(); ++k) {
        if (k > 0) {
            try {
                FWriter->Wait();
            } catch (...) {
                // Behind a failure nothing was sent: the one failure told is the first.
            }
        }
        Batch& b = FSent[k];
        const auto first = b.rows.begin() + (k == 0 ? from : 0), last = b.rows.begin() + b.count;
        back.insert(back.end(), std::make_move_iterator(first), std::make_move_iterator(last));
    }
    FPending.insert(FPending.begin() + at, std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
    FPendingCount += static_cast<int>(back.size());
    while (!FSent.empty()) Retire();
}

void TSimpleDataSet::DropPending(int rows) {
    FPendingCount = rows >= FPendingCount ? 0 : FPendingCount - rows;
    FInserting = false;
}

void TSimpleDataSet::DropApply() {
    if (!FWriter) return;
    while (!FSent.empty()) {
        try {
            FWriter->Wait();
        } catch (...) {
            // The rows are dropped with the dataset's buffer.
        }
        Retire();
    }
}

uint8_t* TSimpleDataSet::ActiveBuffer() { return FEdit.data.data(); }

void TSimpleDataSet::ReadBlob(const TField& f, std::string& out) { out = FEdit.blobs[f.Info().Index]; }

void TSimpleDataSet::WriteBlob(TField& f, const char* p, size_t n) {
    CheckEditable();
    FEdit.blobs[f.Info().Index].assign(p, n);
}

void TSimpleDataSet::CheckEditable() const {
    if (!FInserting) throw EDatabaseError("Dataset not in edit or insert mode");
}

}  // namespace dbx
