#pragma once
// Fields: one column of a dataset's current row, typed after the engine's column.
// A field reads and writes its value in the row buffer of its dataset; assigning
// a value of another kind converts it to the field's type or fails (EConvertError,
// ERangeError) with a message naming the value and the field.
#include <cstdint>
#include <cstring>
#include <string>

#include "dbx/TColumnInfo.h"
#include "dbx/Variant.h"

namespace dbx {

class TDataSet;

enum class TFieldType {
    ftString, ftSmallint, ftInteger, ftLargeint, ftFloat, ftFMTBcd, ftDate, ftTime,
    ftTimeStamp, ftBoolean, ftMemo, ftBlob
};

class TField {
public:
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    virtual const char* ClassName() const = 0;
    virtual TFieldType DataType() const = 0;
    const std::string& FieldName() const { return FInfo.Name; }
    // Characters for texts, the scale for exact numerics, 0 otherwise.
    virtual int Size() const { return 0; }
    // From NOT NULL: a row cannot be posted while this field is null.
    bool Required() const { return !FInfo.Nullable; }
    const TColumnInfo& Info() const { return FInfo; }
    TDataSet* DataSet() const { return FDataSet; }

    bool IsNull() const;
    void Clear();

    // Reads into an existing value (no allocation when it is reused).
    void GetValue(Variant& out) const;
    Variant AsVariant() const;
    // Null clears the field; any other value is converted to the field's type.
    void SetAsVariant(const Variant& v);

    // Copies the value of a field of another dataset: raw bytes when both hold
    // the same engine type, otherwise through a Variant and the usual conversions.
    void AssignValue(const TField& src, Variant& scratch);

    std::string AsString() const;
    void SetAsString(const std::string& s);
    int32_t AsInteger() const;
    void SetAsInteger(int32_t v);
    int64_t AsLargeInt() const;
    double AsFloat() const;

protected:
    TField(TDataSet* ds, TColumnInfo info) : FDataSet(ds), FInfo(std::move(info)) {}
    // Each type's own part of GetValue and SetAsVariant: the field is not null,
    // the value is not null; the null flag and the edit check are done around them.
    virtual void Read(Variant& out) const = 0;
    virtual void Write(const Variant& v) = 0;

    uint8_t* Data() const;       // the value's bytes in the current row
    template <class T>
    T Load(unsigned at = 0) const {
        T x;
        std::memcpy(&x, Data() + at, sizeof x);
        return x;
    }
    template <class T>
    void Store(T x, unsigned at = 0) const {
        std::memcpy(Data() + at, &x, sizeof x);
    }
    // The 16, 32 or 64-bit integer of SMALLINT, INTEGER, BIGINT and exact numerics.
    int64_t LoadExact() const;
    void StoreExact(int64_t v) const;
    // Integer fields of any width: a value converted to an integer (rounded,
    // or parsed from a text) that the slot can hold, or a range failure.
    void ReadInteger(Variant& out) const;
    void WriteInteger(const Variant& v) const;
    void SetNotNull();
    [[noreturn]] void ConvertFail(const Variant& v) const;
    [[noreturn]] void RangeFail(const std::string& value) const;

    TDataSet* FDataSet;
    TColumnInfo FInfo;
};

#define DBX_FIELD_CLASS(Name, Base, Type)                                   \
    class Name : public Base {                                             \
    public:                                                                \
        Name(TDataSet* ds, TColumnInfo info) : Base(ds, std::move(info)) {} \
        const char* ClassName() const override { return #Name; }          \
        TFieldType DataType() const override { return TFieldType::Type; } \
    protected:                                                             \
        void Read(Variant& out) const override;                            \
        void Write(const Variant& v) override;                             \
    }

// CHAR and VARCHAR; CHAR values are kept padded with blanks, as the engine gives them.
class TStringField : public TField {
public:
    TStringField(TDataSet* ds, TColumnInfo info) : TField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TStringField"; }
    TFieldType DataType() const override { return TFieldType::ftString; }
    int Size() const override { return static_cast<int>(FInfo.Length); }
    bool FixedChar() const;

protected:
    void Read(Variant& out) const override;
    void Write(const Variant& v) override;
};

// INTEGER, and SMALLINT as its subclass (a hook may require a small integer
// field); the width of the column's slot sets the range.
class TIntegerField : public TField {
public:
    TIntegerField(TDataSet* ds, TColumnInfo info) : TField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TIntegerField"; }
    TFieldType DataType() const override { return TFieldType::ftInteger; }

protected:
    void Read(Variant& out) const override;
    void Write(const Variant& v) override;
};

class TSmallintField : public TIntegerField {
public:
    TSmallintField(TDataSet* ds, TColumnInfo info) : TIntegerField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TSmallintField"; }
    TFieldType DataType() const override { return TFieldType::ftSmallint; }
};

DBX_FIELD_CLASS(TLargeintField, TField, ftLargeint);
// FLOAT and DOUBLE PRECISION.
DBX_FIELD_CLASS(TFloatField, TField, ftFloat);

// NUMERIC and DECIMAL, exact: a scaled integer of 16, 32 or 64 bits.
class TFMTBCDField : public TField {
public:
    TFMTBCDField(TDataSet* ds, TColumnInfo info) : TField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TFMTBCDField"; }
    TFieldType DataType() const override { return TFieldType::ftFMTBcd; }
    int Size() const override { return -FInfo.Scale; }

protected:
    void Read(Variant& out) const override;
    void Write(const Variant& v) override;
};

DBX_FIELD_CLASS(TDateField, TField, ftDate);
DBX_FIELD_CLASS(TTimeField, TField, ftTime);
DBX_FIELD_CLASS(TSQLTimeStampField, TField, ftTimeStamp);
DBX_FIELD_CLASS(TBooleanField, TField, ftBoolean);

// BLOB of any subtype; read and written whole through the dataset.
class TBlobField : public TField {
public:
    TBlobField(TDataSet* ds, TColumnInfo info) : TField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TBlobField"; }
    TFieldType DataType() const override { return TFieldType::ftBlob; }

protected:
    void Read(Variant& out) const override;
    void Write(const Variant& v) override;
};

// BLOB SUB_TYPE TEXT: its value is a text.
class TMemoField : public TBlobField {
public:
    TMemoField(TDataSet* ds, TColumnInfo info) : TBlobField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TMemoField"; }
    TFieldType DataType() const override { return TFieldType::ftMemo; }
};

#undef DBX_FIELD_CLASS

}  // namespace dbx
