#pragma once
// What every dataset has: an open/closed state, fields in column order, lookup
// of a field by name without regard to letter case, and a current row.
#include <memory>
#include <string>
#include <vector>

#include "dbx/TField.h"

namespace dbx {

class TDataSet {
public:
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    std::string Name;

    virtual void Open() = 0;
    virtual void Close() = 0;
    bool Active() const { return FActive; }
    // True when there is no current row: at once for an empty result.
    bool Eof() const { return FEof; }
    virtual void Next() = 0;

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField* Fields(int i) const { return FFields.at(static_cast<size_t>(i)).get(); }
    // nullptr when there is no such field; names compare without regard to case.
    TField* FindField(const std::string& name) const;
    // Fails with EDatabaseError "Field 'X' not found" when there is no such field.
    TField* FieldByName(const std::string& name) const;

    // Columns of a type this layer does not handle: they get no field, so
    // nothing reads or writes them; the rest of the row works as usual.
    struct TSkippedColumn {
        std::string Table, Column, Type;
    };
    const std::vector<TSkippedColumn>& SkippedColumns() const { return FSkipped; }

    // Row storage the fields read and write; see TField.
    virtual uint8_t* ActiveBuffer() = 0;
    virtual void ReadBlob(const TField& f, std::string& out) = 0;
    virtual void WriteBlob(TField& f, const char* p, size_t n) = 0;
    // Fails unless the current row may be changed (a row being inserted).
    virtual void CheckEditable() const = 0;

protected:
    TDataSet() = default;
    // Creates the fields of the columns, of the class of each engine type.
    void CreateFields(const std::vector<TColumnInfo>& columns);
    void DestroyFields();

    bool FActive = false;
    bool FEof = true;
    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TSkippedColumn> FSkipped;
};

// The engine's name of a column type ("ARRAY"), for the columns left out.
std::string EngineTypeName(unsigned sqlType);

}  // namespace dbx
