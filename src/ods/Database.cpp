// The file opened, judged and bootstrapped; tables read through cursors that
// leave damaged records, pages and values out and report them, and fail only
// when the table cannot be read at all.
#include "ods/Database.h"

#include <functional>
#include <memory>

#include "ods/Blob.h"
#include "ods/Catalog.h"
#include "ods/DamageLog.h"
#include "ods/DataPages.h"
#include "ods/Header.h"
#include "ods/PageFile.h"
#include "ods/PageInventory.h"
#include "ods/Scan.h"
#include "ods/Values.h"
#include "ods/Version.h"

namespace ods {

struct TDatabase::Impl {
    explicit Impl(const std::string& path) : File(path), Header(ReadHeader(File)), Store(File, Header) {}
    TPageFile File;
    THeader Header;
    TStore Store;
    std::unique_ptr<TTransactions> Transactions;
    std::vector<std::unique_ptr<TTableMeta>> Meta;
    std::vector<TTable> Tables;
};

namespace {
std::string Detail(const EPageDamage& e, uint32_t fallbackPage) {
    const uint32_t page = e.Page() != 0 ? e.Page() : fallbackPage;
    return "página " + std::to_string(page) + " danificada (" + e.Message() + ")";
}

// A text value is given out only if its column's set holds its bytes: every
// reader of the row (the CSV, the conversion) turns it to UTF-8 and must not
// fail there, mid-table. NONE, OCTETS and WIN1252 hold any byte.
void CheckText(const TColumn& c, const TValue& v) {
    const bool text = c.Type == TType::Char || c.Type == TType::VarChar || (c.Type == TType::Blob && c.SubType == 1);
    if (v.Null || !text || c.CharSet == 0 || c.CharSet == 1 || c.CharSet == 53) return;
    (void)TextToUtf8(v.Bytes, c.CharSet);
}

class TCursor : public TTableCursor {
public:
    // Without `values`, rows are found and their versions chosen, but no column is decoded.
    TCursor(TDatabase::Impl& db, const TTableMeta& table, bool values = true)
        : FStore(db.Store), FTable(table), FVersions(FStore, *db.Transactions), FValues(values) {
        FRow.resize(table.Columns.size());
        FScratch.resize(table.Columns.size());
        FBlobs = [this](const uint8_t* id, std::string& out) {
            try {
                ReadBlob(FStore, *FPages, id, out, FBlobsRead);
            } catch (const EPageDamage& e) {
                // The value is lost, not the row: the caller sets it null once the row is whole.
                out.clear();
                FBlobFault = {e.Page(), e.Message()};
            }
        };
    }

    bool Next() override {
        if (FDone) return false;
        const std::string& name = FTable.Table.Name;
        uint32_t page = 0;
        try {
            if (!FTable.Unknown.empty()) {
                FDone = true;
                throw EDamaged("Tabela " + name + ": " + FTable.Unknown);
            }
            if (!FScan) {
                FPages = std::make_unique<TDataPages>(FStore, FTable.Table.RelationId,
                                                      FStore.PointerPages(FTable.Table.RelationId), &FLog);
                FScan = std::make_unique<TScan>(FStore, *FPages, &FLog);
            }
            uint16_t line;
            while (FScan->Next(page, line, FNumber))
                if (Read(page, line)) return true;
            FDone = true;
            return false;
        } catch (const EPageDamage& e) {
            FDone = true;
            throw EDamaged("Tabela " + name + ": " + Detail(e, page));
        } catch (const ELimboTx& e) {
            FDone = true;
            throw ELimbo("Tabela " + name + ": o registro da transação " + std::to_string(e.Tx()) +
                         " está em limbo (confirmação em duas fases não concluída); resolva-a com gfix -list, -commit ou -rollback");
        } catch (const EReadError& e) {
            FDone = true;
            throw EReadError("Tabela " + name + ": " + e.Message());
        }
    }

    const TDamageReport& Damage() const override { return FLog.Report(); }
    const std::vector<TValue>& Row() const override { return FRow; }
    uint64_t RecordNumber() const override { return FNumber; }

private:
    // The record whose primary version is at (page, line), decoded whole into
    // the scratch row and only then given out; false when it has no visible
    // version, or when its structure is damaged (then it is logged).
    bool Read(uint32_t page, uint16_t line) {
        uint8_t format;
        struct TLost {
            TDamageKind Kind;
            uint32_t Page;
            std::string Why;
        };
        std::vector<TLost> lostValues;
        try {
            if (!FVersions.Visible(FTable.Table.RelationId, FTable.Formats, page, line, format, FImage)) return false;
            if (FValues)
                for (size_t i = 0; i < FScratch.size(); ++i) {
                    FBlobFault.first = 0;
                    FBlobFault.second.clear();
                    try {
                        ColumnValue(FTable, i, format, FImage, FBlobs, FScratch[i]);
                        CheckText(FTable.Table.Columns[i], FScratch[i]);
                        if (!FBlobFault.second.empty()) {
                            FScratch[i] = TValue{};
                            lostValues.push_back({TDamageKind::Blob, FBlobFault.first, FBlobFault.second});
                        }
                    } catch (const EConvertError& e) {
                        // Bytes the column's set cannot hold, or a default the
                        // engine could not have evaluated: the system tables
                        // that describe the value are damaged, not the row.
                        FScratch[i] = TValue{};
                        lostValues.push_back({TDamageKind::Value, 0, e.Message()});
                    }
                }
        } catch (const EPageDamage& e) {
            FLog.Record(page, line, e);
            return false;
        }
        for (const TLost& v : lostValues) FLog.Value(page, line, v.Kind, v.Page, v.Why);
        FRow.swap(FScratch);
        return true;
    }

    TStore FStore;  // a page cache of the cursor's own: cursors may read on different threads
    const TTableMeta& FTable;
    TVersionReader FVersions;
    TDamageLog FLog;
    std::unique_ptr<TDataPages> FPages;
    std::unique_ptr<TScan> FScan;
    std::vector<uint8_t> FImage;
    std::vector<TValue> FRow, FScratch;
    TBlobReader FBlobs;
    TBlobsRead FBlobsRead;
    std::pair<uint32_t, std::string> FBlobFault;  // the blob the last value could not read: page and why
    uint64_t FNumber = 0;
    bool FValues;
    bool FDone = false;
};
}  // namespace

std::unique_ptr<TDatabase> TDatabase::Open(const std::string& path) {
    try {
        return OpenFile(path);
    } catch (const EReadError& e) {
        throw ERefused(TRefusal::NoAccess, e.Message());
    }
}

std::unique_ptr<TDatabase> TDatabase::OpenFile(const std::string& path) {
    auto impl = std::make_unique<Impl>(path);
    try {
        const std::vector<uint32_t> tips = ReadPages(impl->Store);
        impl->Transactions = std::make_unique<TTransactions>(impl->Store, tips);
        TVersionReader versions(impl->Store, *impl->Transactions);
        impl->Meta = ReadCatalog(impl->Store, versions);
    } catch (const EPageDamage& e) {
        if (e.Message() == kEncryptedPage) throw ERefused(TRefusal::Encrypted, "o banco de dados está criptografado");
        if (e.Page() >= impl->Store.File().PageCount())
            throw ERefused(TRefusal::NotADatabase, "o arquivo está incompleto (a página " + std::to_string(e.Page()) +
                                                       " das tabelas de sistema está além do fim)");
        throw ERefused(TRefusal::Damaged, "tabelas de sistema: " + Detail(e, 0));
    } catch (const ELimboTx& e) {
        throw ERefused(TRefusal::Damaged, "tabelas de sistema: registro da transação " + std::to_string(e.Tx()) + " em limbo");
    } catch (const EConvertError& e) {
        throw ERefused(TRefusal::Damaged, "tabelas de sistema: " + e.Message());
    }
    for (const auto& m : impl->Meta) impl->Tables.push_back(m->Table);
    return std::unique_ptr<TDatabase>(new TDatabase(std::move(impl)));
}

TDatabase::TDatabase(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) {}
TDatabase::~TDatabase() = default;

int TDatabase::OdsMajor() const { return FImpl->Header.Major; }
int TDatabase::OdsMinor() const { return FImpl->Header.Minor; }
unsigned TDatabase::PageSize() const { return FImpl->Header.PageSize; }
int TDatabase::Dialect() const { return FImpl->Header.Dialect; }
const std::vector<TTable>& TDatabase::Tables() const { return FImpl->Tables; }

const TTable* TDatabase::FindTable(const std::string& name) const {
    std::string wanted = name;
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    for (const TTable& t : FImpl->Tables)
        if (t.Name == wanted) return &t;
    return nullptr;
}

namespace {
// The table itself, not merely one of its number: a damaged catalog may give
// two tables one number, and one must never be read as the other.
const TTableMeta& MetaOf(const TDatabase::Impl& db, const TTable& table) {
    const std::vector<TTable>& tables = db.Tables;
    const std::less<const TTable*> before;
    if (!tables.empty() && !before(&table, &tables.front()) && !before(&tables.back(), &table)) return *db.Meta[size_t(&table - &tables.front())];
    for (const auto& m : db.Meta)
        if (m->Table.RelationId == table.RelationId && m->Table.Name == table.Name) return *m;
    throw EDatabaseError("Tabela " + table.Name + " não existe no arquivo");
}
}  // namespace

std::unique_ptr<TTableCursor> TDatabase::OpenTable(const TTable& table) const {
    return std::make_unique<TCursor>(*FImpl, MetaOf(*FImpl, table));
}

uint64_t TDatabase::CountRows(const TTable& table) const { return CountTable(table).Rows; }

TTableCount TDatabase::CountTable(const TTable& table) const {
    TCursor cursor(*FImpl, MetaOf(*FImpl, table), false);
    TTableCount count;
    while (cursor.Next()) ++count.Rows;
    count.Damage = cursor.Damage();
    return count;
}

TTableSize TDatabase::MeasureTable(const TTable& table) const {
    TStore store = FImpl->Store;  // a cache of its own, as a cursor has
    TDamageLog log;
    TTableSize size;
    try {
        const TDataPages pages(store, table.RelationId, store.PointerPages(table.RelationId), &log);
        TScan scan(store, pages, &log);
        uint32_t page = 0;
        uint16_t line = 0;
        uint64_t number = 0;
        while (scan.Next(page, line, number)) {
            uint16_t length = 0;
            try {
                store.Line(table.RelationId, page, line, length);
            } catch (const EPageDamage&) {
                continue;
            }
            ++size.Records;
            size.Bytes += length;
        }
    } catch (const EPageDamage&) {
    } catch (const EReadError&) {
    }
    return size;
}

uint64_t TDatabase::FreePages() const {
    TStore store = FImpl->Store;
    const TPageInventory inventory(store);
    uint64_t free = 0;
    for (uint32_t n = 1; n < store.File().PageCount(); ++n) free += inventory.Free(n) ? 1 : 0;
    return free;
}

TTableCursor::~TTableCursor() = default;

}  // namespace ods
