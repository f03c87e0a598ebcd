// What every field does alike: the null flag, the frame of reading and writing
// a value (the types' own parts are in TFieldTypes.cpp), raw copies between
// fields of one type, the As* readers, and the failures that name the field.
#include "dbx/TField.h"

#include <ibase.h>

#include <cmath>

#include "base/Misc.h"
#include "dbx/Engine.h"
#include "dbx/TDataSet.h"
#include "dbx/ColumnText.h"
#include "dbx/ValueText.h"

namespace dbx {

// The address is taken from ActiveBuffer on each call, so a field always follows the row its
// dataset makes current.
uint8_t* TField::Data() const { return FDataSet->ActiveBuffer() + FInfo.Offset; }

bool TField::IsNull() const {
    int16_t ind;
    // The null flag is a 16-bit indicator: any nonzero value means null, Clear writes -1 and
    // SetNotNull writes 0.
    std::memcpy(&ind, FDataSet->ActiveBuffer() + FInfo.NullOffset, sizeof ind);
    return ind != 0;
}

// No edit check here: its callers have already made it.
void TField::SetNotNull() {
    const int16_t ind = 0;
    std::memcpy(FDataSet->ActiveBuffer() + FInfo.NullOffset, &ind, sizeof ind);
}

void TField::Clear() {
    FDataSet->CheckEditable();
    const int16_t ind = -1;
    std::memcpy(FDataSet->ActiveBuffer() + FInfo.NullOffset, &ind, sizeof ind);
}

void TField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    Read(out);
}

void TField::SetAsVariant(const Variant& v) {
    // The check comes before the null test, so clearing a row that may not change fails too.
    // SetNotNull follows Write, so a failed conversion leaves the null flag as it was.
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    Write(v);
    SetNotNull();
}

Variant TField::AsVariant() const {
    Variant v;
    GetValue(v);
    return v;
}

int64_t TField::LoadExact() const {
    // SMALLINT is 16 bits, INTEGER 32, and every other type is read as 64 bits.
    switch (FInfo.SqlType) {
        case SQL_SHORT: return Load<int16_t>();
        case SQL_LONG: return Load<int32_t>();
        default: return Load<int64_t>();
    }
}

void TField::StoreExact(int64_t v) const {
    switch (FInfo.SqlType) {
        // The narrowing cast does no range check of its own.
        case SQL_SHORT: return Store(static_cast<int16_t>(v));
        case SQL_LONG: return Store(static_cast<int32_t>(v));
        default: return Store(v);
    }
}

void TField::AssignValue(const TField& src, Variant& scratch) {
    const TColumnInfo& s = src.FInfo;
    // Raw bytes are copied only when both slots have the same layout. Blobs are left out because
    // they are read and written through the dataset.
    if (s.SqlType == FInfo.SqlType && s.Length == FInfo.Length && s.Scale == FInfo.Scale &&
        s.SqlType != SQL_BLOB && HoldsUtf8(s) == HoldsUtf8(FInfo)) {
        FDataSet->CheckEditable();
        if (src.IsNull()) {
            Clear();
            return;
        }
        unsigned n = SlotSize(s.SqlType, s.Length);
        // A VARCHAR copies its 2-byte length and only the used bytes: "abc" takes 5 bytes.
        if (s.SqlType == SQL_VARYING) n = 2u + src.Load<uint16_t>();
        std::memcpy(Data(), src.Data(), n);
        SetNotNull();
        return;
    }
    // Any other pair converts through scratch, with the usual conversion failures.
    src.GetValue(scratch);
    SetAsVariant(scratch);
}

void TField::ConvertFail(const Variant& v) const {
    throw EConvertError(QuotedValue(v) + " is not a valid value for field '" + FInfo.Name +
                        "' of type " + ClassName());
}

void TField::RangeFail(const std::string& value) const {
    throw ERangeError(value + " is not a valid value for field '" + FInfo.Name + "'");
}

std::string TField::AsString() const {
    // A null reads as an empty text, so AsString cannot tell null from ''.
    if (IsNull()) return "";
    return AsVariant().ToString();
}

void TField::SetAsString(const std::string& s) { SetAsVariant(Variant::Str(s)); }
void TField::SetAsInteger(int32_t v) { SetAsVariant(Variant::Int(v)); }

int64_t TField::AsLargeInt() const {
    if (IsNull()) return 0;
    Variant v = AsVariant();
    switch (v.Kind()) {
        case VarKind::Integer: {
            bool of;
            // The integer is rescaled to scale 0, and the overflow flag is not looked at.
            return Rescale(v.IntValue(), v.Scale(), 0, of);
        }
        case VarKind::Double:
            // 9.2e18 stays just below the 64-bit integer limit. llround rounds halves away from
            // zero, so 2.5 gives 3.
            if (!std::isfinite(v.DblValue()) || std::fabs(v.DblValue()) >= 9.2e18) ConvertFail(v);
            return std::llround(v.DblValue());
        case VarKind::Boolean: return v.BoolValue() ? 1 : 0;
        case VarKind::String: {
            int64_t r;
            if (!ParseScaled(v.StrValue(), 0, r))
                throw EConvertError(QuotedValue(v) + " is not a valid integer value");
            return r;
        }
        default: ConvertFail(v);
    }
}

int32_t TField::AsInteger() const {
    const int64_t v = AsLargeInt();
    // A value such as 3000000000 fails with ERangeError.
    if (v < INT32_MIN || v > INT32_MAX) RangeFail(std::to_string(v));
    return static_cast<int32_t>(v);
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    Variant v = AsVariant();
    switch (v.Kind()) {
        // The integer is divided by 10 to the power of its scale: 12345 with scale 2 gives 123.45.
        case VarKind::Integer: return static_cast<double>(v.IntValue()) / static_cast<double>(Pow10(v.Scale()));
        case VarKind::Double: return v.DblValue();
        case VarKind::Boolean: return v.BoolValue() ? 1 : 0;
        case VarKind::String: {
            double d;
            if (!ParseDouble(v.StrValue(), d))
                throw EConvertError(QuotedValue(v) + " is not a valid floating point value");
            return d;
        }
        default: ConvertFail(v);
    }
}

}  // namespace dbx
