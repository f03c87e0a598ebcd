#include "dbx/TSimpleDataSet.h"

#include <ibase.h>

#include <cstring>

#include "dbx/Engine.h"
#include "dbx/Handles.h"
#include "dbx/TableCatalog.h"
#include "dbx/TSQLConnection.h"
#include "base/Misc.h"
#include "base/Text.h"

namespace dbx {

namespace {
// One INSERT naming one set of columns, prepared once and reused.
struct PreparedInsert {
    StatementHandle stmt;
    MetadataHandle meta;
    std::vector<unsigned> cols;  // column indexes, in order
    std::vector<unsigned> offsets, nullOffsets;
    std::vector<uint8_t> msg;
};

}  // namespace

struct InsertCache {
    Firebird::IAttachment* att = nullptr;
    MetadataHandle rowMeta;  // layout of a buffered row
    std::vector<TColumnInfo> columns;
    std::string table;
    std::map<std::string, PreparedInsert> byColumns;
    std::string key;  // reused from row to row

    void Clear() {
        byColumns.clear();
        rowMeta.reset();
        columns.clear();
        att = nullptr;
    }
    ~InsertCache() { Clear(); }

    PreparedInsert& Prepare(Firebird::ITransaction* tra) {
        auto it = byColumns.find(key);
        if (it != byColumns.end()) return it->second;
        PreparedInsert p;
        std::string names, marks;
        for (unsigned i = 0; i < columns.size(); ++i) {
            if (key[i] != '1') continue;
            p.cols.push_back(i);
            names += (names.empty() ? "" : ", ") + base::QuotedSqlName(columns[i].Name);
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string sql = "insert into " + table + " (" + names + ") values (" + marks + ")";
        Guarded([&] {
            Status st;
            Owned<Firebird::IMetadataBuilder> b(rowMeta->getBuilder(&st));
            for (unsigned i = static_cast<unsigned>(columns.size()); i-- > 0;)
                if (key[i] != '1') b->remove(&st, i);
            p.meta.reset(b->getMetadata(&st));
            p.msg.assign(p.meta->getMessageLength(&st), 0);
            for (unsigned j = 0; j < p.cols.size(); ++j) {
                p.offsets.push_back(p.meta->getOffset(&st, j));
                p.nullOffsets.push_back(p.meta->getNullOffset(&st, j));
            }
            p.stmt.reset(att->prepare(&st, tra, 0, sql.c_str(), 3, 0));
        });
        return byColumns.emplace(key, std::move(p)).first->second;
    }
};

TSimpleDataSet::TSimpleDataSet()
    : FDataSet(std::make_unique<TSQLDataSet>()), FCache(std::make_unique<InsertCache>()) {
    AllocProvider();
}

TSimpleDataSet::~TSimpleDataSet() {
    FCache->Clear();
    if (Connection) Connection->UnregisterClient(this);
}

void TSimpleDataSet::AllocProvider() {
    for (const auto& c : FComponents)
        if (c->Name == "InternalProvider") return;
    auto p = std::make_unique<TDataSetProvider>();
    p->DataSet = FDataSet.get();
    FComponents.push_back(std::move(p));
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
    TransactionImpl* active = Connection->ActiveTransaction();
    TransactionHandle own = active ? TransactionHandle() : StartTransaction(att);
    Firebird::ITransaction* tra = active ? active->tra.get() : own.get();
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
        if (own) Guarded([&] { Commit(own); });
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

void TSimpleDataSet::SendRow(const Row& r, InsertCache& cache, void* transaction) {
    auto* tra = static_cast<Firebird::ITransaction*>(transaction);
    const size_t n = cache.columns.size();
    cache.key.assign(n, '0');
    for (size_t i = 0; i < n; ++i) {
        int16_t ind;
        std::memcpy(&ind, r.data.data() + cache.columns[i].NullOffset, sizeof ind);
        if (ind == 0) cache.key[i] = '1';
    }
    PreparedInsert& p = cache.Prepare(tra);
    Status st;
    for (size_t j = 0; j < p.cols.size(); ++j) {
        const TColumnInfo& c = cache.columns[p.cols[j]];
        uint8_t* dst = p.msg.data() + p.offsets[j];
        const int16_t notNull = 0;
        std::memcpy(p.msg.data() + p.nullOffsets[j], &notNull, sizeof notNull);
        if (c.SqlType == SQL_BLOB) {
            // The blob is created in the transaction of the insert that refers to it.
            const std::string& value = r.blobs[c.Index];
            ISC_QUAD id;
            BlobHandle blob(cache.att->createBlob(&st, tra, &id, 0, nullptr));
            for (size_t done = 0; done < value.size();) {
                const unsigned chunk = static_cast<unsigned>(std::min<size_t>(value.size() - done, 32768));
                blob->putSegment(&st, chunk, value.data() + done);
                done += chunk;
            }
            dbx::Close(blob);
            std::memcpy(dst, &id, sizeof id);
        } else {
            unsigned size = SlotSize(c.SqlType, c.Length);
            if (c.SqlType == SQL_VARYING) {
                uint16_t len;
                std::memcpy(&len, r.data.data() + c.Offset, 2);
                size = 2u + len;
            }
            std::memcpy(dst, r.data.data() + c.Offset, size);
        }
    }
    p.stmt->execute(&st, tra, p.meta.get(), p.msg.data(), nullptr, nullptr);
}

int TSimpleDataSet::ApplyUpdates(int MaxErrors) {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    if (FInserting) Post();
    if (FPendingCount == 0) return 0;
    if (!Connection) throw EDatabaseError("Missing connection");
    Firebird::IAttachment* att = Connection->Attachment().att.get();
    if (att != FCache->att) throw EDatabaseError("The connection was closed while the dataset was open");
    TransactionImpl* active = Connection->ActiveTransaction();
    TransactionHandle own = active ? TransactionHandle() : StartTransaction(att);
    Firebird::ITransaction* tra = active ? active->tra.get() : own.get();

    int errors = 0, kept = 0;
    bool abort = false;
    for (int i = 0; i < FPendingCount; ++i) {
        Row& row = FPending[static_cast<size_t>(i)];
        FApplyingRow = i;
        bool keep = false;
        if (abort) {
            keep = true;
        } else {
            try {
                SendRow(row, *FCache, tra);
            } catch (const Firebird::FbException& e) {
                int code = 0;
                EReconcileError err(EngineMessage(e.getStatus(), code));
                ++errors;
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
    if (own) Guarded([&] { Commit(own); });
    return errors;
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
