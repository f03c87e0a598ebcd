#pragma once
// Fields: one column of a dataset's current row, typed after the engine's column.
// A field reads and writes its value in the row buffer of its dataset; assigning
// a value of another kind converts it to the field's type or fails (EConvertError,
// ERangeError) with a message naming the value and the field.
#include <cstdint>
#include <string>

#include "dbx/Variant.h"

namespace dbx {

class TDataSet;

// What the engine says of one column, and where it lives in a row buffer.
struct TColumnInfo {
    std::string Name;
    std::string Relation;     // the table the column comes from, when it is one
    unsigned SqlType = 0;     // engine type code without the null flag
    int SubType = 0;          // blob subtype: 1 text, 0 binary
    unsigned Length = 0;      // bytes in the buffer (chars for CHAR/VARCHAR in a 1-byte charset)
    int Scale = 0;            // engine scale, <= 0
    unsigned CharSet = 0;
    bool Nullable = true;
    bool HasDefault = false;  // the table gives the column a default value
    unsigned Offset = 0;
    unsigned NullOffset = 0;
    unsigned Index = 0;       // position among the dataset's columns
};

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
    virtual void GetValue(Variant& out) const = 0;
    Variant AsVariant() const;
    virtual void SetAsVariant(const Variant& v) = 0;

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
    uint8_t* Data() const;       // the value's bytes in the current row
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
        void GetValue(Variant& out) const override;                        \
        void SetAsVariant(const Variant& v) override;                      \
    }

// CHAR and VARCHAR; CHAR values are kept padded with blanks, as the engine gives them.
class TStringField : public TField {
public:
    TStringField(TDataSet* ds, TColumnInfo info) : TField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TStringField"; }
    TFieldType DataType() const override { return TFieldType::ftString; }
    int Size() const override { return static_cast<int>(FInfo.Length); }
    bool FixedChar() const;
    void GetValue(Variant& out) const override;
    void SetAsVariant(const Variant& v) override;
};

// INTEGER; SMALLINT is a subclass, as a hook may require a small integer field.
class TIntegerField : public TField {
public:
    TIntegerField(TDataSet* ds, TColumnInfo info) : TField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TIntegerField"; }
    TFieldType DataType() const override { return TFieldType::ftInteger; }
    void GetValue(Variant& out) const override;
    void SetAsVariant(const Variant& v) override;

protected:
    virtual int64_t MinValue() const { return INT32_MIN; }
    virtual int64_t MaxValue() const { return INT32_MAX; }
};

class TSmallintField : public TIntegerField {
public:
    TSmallintField(TDataSet* ds, TColumnInfo info) : TIntegerField(ds, std::move(info)) {}
    const char* ClassName() const override { return "TSmallintField"; }
    TFieldType DataType() const override { return TFieldType::ftSmallint; }
    void GetValue(Variant& out) const override;
    void SetAsVariant(const Variant& v) override;

protected:
    int64_t MinValue() const override { return INT16_MIN; }
    int64_t MaxValue() const override { return INT16_MAX; }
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
    void GetValue(Variant& out) const override;
    void SetAsVariant(const Variant& v) override;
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
    void GetValue(Variant& out) const override;
    void SetAsVariant(const Variant& v) override;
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
