#include "dbx/TSimpleDataSet.h"

#include <ibase.h>

#include <cstring>

#include "dbx/Engine.h"
#include "dbx/TSQLConnection.h"
#include "lib/Misc.h"

namespace dbx {

namespace {
// One INSERT naming one set of columns, prepared once and reused.
struct PreparedInsert {
    Firebird::IStatement* stmt = nullptr;
    Firebird::IMessageMetadata* meta = nullptr;
    std::vector<unsigned> cols;  // column indexes, in order
    std::vector<unsigned> offsets, nullOffsets;
    std::vector<uint8_t> msg;
};

std::string QuoteName(const std::string& name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + '"';
}
}  // namespace

struct InsertCache {
    Firebird::IAttachment* att = nullptr;
    Firebird::IMessageMetadata* rowMeta = nullptr;  // layout of a buffered row
    std::vector<TColumnInfo> columns;
    std::string table;
    std::map<std::string, PreparedInsert> byColumns;
    std::string key;  // reused from row to row

    void Clear() {
        Status st;
        for (auto& [k, p] : byColumns) {
            try { p.stmt->free(&st); } catch (const Firebird::FbException&) { p.stmt->release(); }
            p.meta->release();
        }
        byColumns.clear();
        if (rowMeta) rowMeta->release();
        rowMeta = nullptr;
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
            names += (names.empty() ? "" : ", ") + QuoteName(columns[i].Name);
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string sql = "insert into " + table + " (" + names + ") values (" + marks + ")";
        Guarded([&] {
            Status st;
            Firebird::IMetadataBuilder* b = rowMeta->getBuilder(&st);
            try {
                for (unsigned i = static_cast<unsigned>(columns.size()); i-- > 0;)
                    if (key[i] != '1') b->remove(&st, i);
                p.meta = b->getMetadata(&st);
                b->release();
            } catch (...) {
                b->release();
                throw;
            }
            p.msg.assign(p.meta->getMessageLength(&st), 0);
            for (unsigned j = 0; j < p.cols.size(); ++j) {
                p.offsets.push_back(p.meta->getOffset(&st, j));
                p.nullOffsets.push_back(p.meta->getNullOffset(&st, j));
            }
            try {
                p.stmt = att->prepare(&st, tra, 0, sql.c_str(), 3, 0);
            } catch (...) {
                p.meta->release();
                throw;
            }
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
    Firebird::IAttachment* att = Connection->Attachment().att;
    TransactionImpl* active = Connection->ActiveTransaction();
    Firebird::ITransaction* tra = active ? active->tra : StartTransaction(att);
    const std::string sql = SelectText();
    Firebird::IStatement* stmt = nullptr;
    Firebird::IResultSet* rs = nullptr;
    try {
        Guarded([&] {
            Status st;
            stmt = att->prepare(&st, tra, 0, sql.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            if (!(stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR))
                throw EDatabaseError("The statement returns no rows: " + sql);
            FCache->rowMeta = stmt->getOutputMetadata(&st);
            FRowLength = FCache->rowMeta->getMessageLength(&st);
            FCache->table = FDataSet->CommandType == TSQLCommandType::ctTable
                                ? FDataSet->CommandText
                                : std::string(FCache->rowMeta->getRelation(&st, 0));
            // The table's current rows: only counted, as nothing here edits them.
            std::vector<uint8_t> scratch(FRowLength);
            rs = stmt->openCursor(&st, tra, nullptr, nullptr, FCache->rowMeta, 0);
            FReadCount = 0;
            while (rs->fetchNext(&st, scratch.data()) == Firebird::IStatus::RESULT_OK) ++FReadCount;
            rs->close(&st);
            rs = nullptr;
            stmt->free(&st);
            stmt = nullptr;
            if (!active) tra->commit(&st);
        });
        FCache->att = att;
        FCache->columns = ReadColumns(FCache->rowMeta);
        CreateFields(FCache->columns);
    } catch (...) {
        if (rs) rs->release();
        if (stmt) stmt->release();
        if (!active) {
            try { Status st; tra->rollback(&st); } catch (const Firebird::FbException&) { tra->release(); }
        }
        FCache->Clear();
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
    for (const auto& f : FFields)
        if (f->Required() && f->IsNull()) throw EDatabaseError("Field '" + f->FieldName() + "' must have a value");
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
            Firebird::IBlob* blob = cache.att->createBlob(&st, tra, &id, 0, nullptr);
            try {
                for (size_t done = 0; done < value.size();) {
                    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(value.size() - done, 32768));
                    blob->putSegment(&st, chunk, value.data() + done);
                    done += chunk;
                }
                blob->close(&st);
            } catch (...) {
                blob->release();
                throw;
            }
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
    p.stmt->execute(&st, tra, p.meta, p.msg.data(), nullptr, nullptr);
}

int TSimpleDataSet::ApplyUpdates(int MaxErrors) {
    if (!FActive) throw EDatabaseError("Dataset is not open");
    if (FInserting) Post();
    if (FPendingCount == 0) return 0;
    if (!Connection) throw EDatabaseError("Missing connection");
    Firebird::IAttachment* att = Connection->Attachment().att;
    if (att != FCache->att) throw EDatabaseError("The connection was closed while the dataset was open");
    TransactionImpl* active = Connection->ActiveTransaction();
    Firebird::ITransaction* tra = active ? active->tra : StartTransaction(att);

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
                if (OnReconcileError) OnReconcileError(this, err, TUpdateKind::ukInsert, action);
                keep = action != TReconcileAction::raCancel;
                if (action == TReconcileAction::raAbort || (MaxErrors >= 0 && errors > MaxErrors)) abort = true;
            } catch (const TDBXError&) {
                // Preparing the statement failed: no row of this shape can be sent.
                if (!active) {
                    try { Status st; tra->rollback(&st); } catch (const Firebird::FbException&) { tra->release(); }
                }
                throw;
            }
        }
        // Rows kept for another try move to the front of the buffer.
        if (keep) {
            if (kept != i) std::swap(FPending[static_cast<size_t>(kept)], row);
            ++kept;
        }
    }
    FPendingCount = kept;
    if (!active) Guarded([&] { Status st; tra->commit(&st); });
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
