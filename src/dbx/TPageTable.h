#pragma once
// One table of a file read from its pages (see ods/Database.h), as a dataset
// that reads forward: the same fields, of the same classes, as the engine's
// query `select * from T` would give for the same declarations.
#include <memory>
#include <string>
#include <vector>

#include "dbx/TDataSet.h"
#include "ods/Database.h"

namespace dbx {

class TPageTable : public TDataSet {
public:
    TPageTable();
    ~TPageTable() override;

    // Reads `table` of `db` (which must outlive the dataset) and stands on its
    // first row. Fails with the reader's failure for a damaged table.
    void OpenTable(const ods::TDatabase& db, const ods::TTable& table);
    void Open() override;  // reopens the last table from its start
    void Close() override;
    void Next() override;

    uint8_t* ActiveBuffer() override { return FBuffer.data(); }
    void ReadBlob(const TField& f, std::string& out) override;
    void WriteBlob(TField& f, const char* p, size_t n) override;
    void CheckEditable() const override;

    // The damage the table's reading met so far; kept after Close, until the
    // next table opens.
    const ods::TDamageReport& Damage() const { return FCursor ? FCursor->Damage() : FDamage; }
    // Once the table is closed: its damage is told, and belongs to no later table.
    void ForgetDamage() {
        if (!FCursor) FDamage = ods::TDamageReport();
    }

private:
    // Copies the reader's current row into the buffer the fields read.
    void LoadRow();

    const ods::TDatabase* FDb = nullptr;
    const ods::TTable* FTable = nullptr;
    std::unique_ptr<ods::TTableCursor> FCursor;
    std::vector<TColumnInfo> FColumns;  // one per reader column, in its order
    std::vector<bool> FToUtf8;          // texts the reader gives in a set other than these 8-bit ones
    std::vector<uint8_t> FBuffer;
    std::vector<std::string> FBlobs;    // the current row's blob contents, by column
    ods::TDamageReport FDamage;         // the last cursor's, once it is closed
};

}  // namespace dbx
