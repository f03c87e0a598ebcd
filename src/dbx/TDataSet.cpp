// What every dataset shares: fields made after the engine's columns, lookup by name.
#include "dbx/TDataSet.h"

#include <ibase.h>

#include "base/Misc.h"
#include "base/Text.h"

namespace dbx {

// The fields made by CreateFields are owned in FFields and point back at this dataset, so they go
// with it.
TDataSet::~TDataSet() = default;

// Scans the fields in column order and returns the first whose name matches; when two columns
// share a name, the later one is never found by name.
TField* TDataSet::FindField(const std::string& name) const {
    for (const auto& f : FFields)
        if (base::SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& name) const {
    TField* f = FindField(name);
    // The message starts with the dataset's Name when it has one, so the caller can tell which
    // dataset lacked the field.
    if (!f) throw EDatabaseError(Name.empty() ? "Field '" + name + "' not found"
                                              : Name + ": Field '" + name + "' not found");
    return f;
}

void TDataSet::CreateFields(const std::vector<TColumnInfo>& columns) {
    // Both lists are emptied first, so making the fields again for a new column list leaves
    // nothing of the old one.
    FFields.clear();
    FSkipped.clear();
    FFields.reserve(columns.size());
    for (const TColumnInfo& c : columns) {
        std::unique_ptr<TField> f;
        switch (c.SqlType) {
            case SQL_TEXT:
            case SQL_VARYING: f = std::make_unique<TStringField>(this, c); break;
            case SQL_SHORT:
                // An exact integer with a scale is a NUMERIC or DECIMAL: a SQL_LONG column with
                // Scale -2 becomes a TFMTBCDField, not a TIntegerField.
                if (c.Scale == 0) f = std::make_unique<TSmallintField>(this, c);
                else f = std::make_unique<TFMTBCDField>(this, c);
                break;
            case SQL_LONG:
                if (c.Scale == 0) f = std::make_unique<TIntegerField>(this, c);
                else f = std::make_unique<TFMTBCDField>(this, c);
                break;
            case SQL_INT64:
                if (c.Scale == 0) f = std::make_unique<TLargeintField>(this, c);
                else f = std::make_unique<TFMTBCDField>(this, c);
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: f = std::make_unique<TFloatField>(this, c); break;
            case SQL_TYPE_DATE: f = std::make_unique<TDateField>(this, c); break;
            case SQL_TYPE_TIME: f = std::make_unique<TTimeField>(this, c); break;
            case SQL_TIMESTAMP: f = std::make_unique<TSQLTimeStampField>(this, c); break;
            case SQL_BOOLEAN: f = std::make_unique<TBooleanField>(this, c); break;
            case SQL_BLOB:
                // Only subtype 1 reads as text; every other subtype is kept as binary.
                if (c.SubType == 1) f = std::make_unique<TMemoField>(this, c);
                else f = std::make_unique<TBlobField>(this, c);
                break;
            default:
                // The column gets no field, so Fields(i) counts only the handled columns and can
                // differ from the column's Index.
                FSkipped.push_back({c.Relation, c.Name, EngineTypeName(c.SqlType)});
                continue;
        }
        FFields.push_back(std::move(f));
    }
}

void TDataSet::DestroyFields() {
    FFields.clear();
    FSkipped.clear();
}

std::string EngineTypeName(unsigned sqlType) {
    switch (sqlType) {
        case SQL_ARRAY: return "ARRAY";
        case SQL_QUAD: return "QUAD";
        case SQL_NULL: return "NULL";
        default: return "tipo " + std::to_string(sqlType);
    }
}

}  // namespace dbx
