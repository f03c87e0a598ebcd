// Each field type's own reading and writing of its value in the row buffer:
// what a value of another kind converts to, and when it fails.
#include <ibase.h>

#include <cmath>
#include <string>

#include "base/Misc.h"
#include "dbx/Engine.h"
#include "dbx/TDataSet.h"
#include "dbx/TField.h"
#include "dbx/ColumnText.h"
#include "dbx/ValueText.h"

namespace dbx {

// ---- CHAR / VARCHAR ----

bool TStringField::FixedChar() const { return FInfo.SqlType == SQL_TEXT; }

// A VARCHAR slot begins with a 16-bit byte count, read here by Load with no offset, and its text
// starts two bytes in; a CHAR is returned at its full declared length, with its padding blanks.
void TStringField::Read(Variant& out) const {
    const char* p = reinterpret_cast<const char*>(Data());
    if (FInfo.SqlType == SQL_VARYING)
        out.SetStr(p + 2, Load<uint16_t>(), false, HoldsUtf8(FInfo));
    else
        out.SetStr(p, FInfo.Length, false, HoldsUtf8(FInfo));
}

// Only String and Bytes values pass through TextForColumn, which may re-encode them into the
// thread-local `text` and reports what the column's code page cannot hold in `bad`; any other kind
// is written as its ToString. `s` may point into these thread-local buffers, so its contents last
// only until the next write on the same thread.
void TStringField::Write(const Variant& v) {
    thread_local std::string text, bad;
    const std::string* s = &v.StrValue();
    if (v.Kind() != VarKind::String && v.Kind() != VarKind::Bytes) {
        text = v.ToString();
        s = &text;
    } else if (!TextForColumn(FInfo, v, s, text, bad)) {
        FailNotInCodePage(FInfo.Name, v, bad);
    }
    size_t n = s->size();
    // A fixed-length value may arrive padded; its blanks are not content.
    while (n > FInfo.Length && (*s)[n - 1] == ' ') --n;
    // Blanks are trimmed only down to the declared length. With Length 5, "abc    " trims to 5 and
    // fits, while "abcdef" stays at 6 and is refused.
    if (n > FInfo.Length)
        throw ERangeError("Value " + QuotedValue(v) + " is too long for field '" + FInfo.Name + "' (at most " +
                          std::to_string(FInfo.Length) + " characters)");
    uint8_t* p = Data();
    // A VARCHAR stores the count and then the bytes, leaving the rest of its slot as it was; a
    // CHAR is blank-padded out to Length.
    if (FInfo.SqlType == SQL_VARYING) {
        Store(static_cast<uint16_t>(n));
        std::memcpy(p + 2, s->data(), n);
    } else {
        std::memcpy(p, s->data(), n);
        std::memset(p + n, ' ', FInfo.Length - n);
    }
}

// ---- integers ----

void TField::ReadInteger(Variant& out) const { out.SetInt(LoadExact()); }

// The allowed range follows the storage width: SQL_SHORT gives 16 bits, SQL_LONG gives 32, and any
// other type gives 64. Every branch ends with the range check before the store.
void TField::WriteInteger(const Variant& v) const {
    const int64_t lo = FInfo.SqlType == SQL_SHORT ? INT16_MIN : FInfo.SqlType == SQL_LONG ? INT32_MIN : INT64_MIN;
    const int64_t hi = FInfo.SqlType == SQL_SHORT ? INT16_MAX : FInfo.SqlType == SQL_LONG ? INT32_MAX : INT64_MAX;
    auto outOfRange = [&](const std::string& value) {
        return ERangeError(value + " is not a valid value for field '" + FInfo.Name + "'. The allowed range is " +
                           std::to_string(lo) + " to " + std::to_string(hi));
    };
    int64_t r = 0;
    switch (v.Kind()) {
        case VarKind::Integer: {
            bool of;
            // Brings a scaled integer, such as one read from a NUMERIC, to whole units.
            r = Rescale(v.IntValue(), v.Scale(), 0, of);
            break;
        }
        case VarKind::Double: {
            const double d = v.DblValue();
            // Values up to half a unit beyond the range pass this test and are rounded away from
            // zero. For SMALLINT, 32767.4 becomes 32767. 32767.6 is refused here, while 32767.5
            // passes, rounds to 32768, and is refused by the final check.
            if (!std::isfinite(d) || d < static_cast<double>(lo) - 0.5 || d > static_cast<double>(hi) + 0.5)
                throw outOfRange(v.ToString());
            r = std::llround(d);
            break;
        }
        case VarKind::Boolean: r = v.BoolValue() ? 1 : 0; break;
        case VarKind::String:
        case VarKind::Bytes:
            // Text is parsed as an exact number at scale 0. Text that does not parse raises the
            // same conversion error as an unsupported kind.
            if (!ParseScaled(v.StrValue(), 0, r))
                throw EConvertError(QuotedValue(v) + " is not a valid integer value for field '" + FInfo.Name + "'");
            break;
        default:
            throw EConvertError(QuotedValue(v) + " is not a valid integer value for field '" + FInfo.Name + "'");
    }
    if (r < lo || r > hi) throw outOfRange(std::to_string(r));
    StoreExact(r);
}

void TIntegerField::Read(Variant& out) const { ReadInteger(out); }
void TIntegerField::Write(const Variant& v) { WriteInteger(v); }
void TLargeintField::Read(Variant& out) const { ReadInteger(out); }
void TLargeintField::Write(const Variant& v) { WriteInteger(v); }

// ---- floating point ----

void TFloatField::Read(Variant& out) const {
    if (FInfo.SqlType == SQL_FLOAT) out.SetDbl(Load<float>());
    else out.SetDbl(Load<double>());
}

void TFloatField::Write(const Variant& v) {
    double d = 0;
    switch (v.Kind()) {
        // A scaled integer is divided by 10^Scale, so 12345 with Scale 2 becomes 123.45.
        case VarKind::Integer: d = static_cast<double>(v.IntValue()) / static_cast<double>(Pow10(v.Scale())); break;
        case VarKind::Double: d = v.DblValue(); break;
        case VarKind::Boolean: d = v.BoolValue() ? 1 : 0; break;
        case VarKind::String:
        case VarKind::Bytes:
            if (!ParseDouble(v.StrValue(), d))
                throw EConvertError(QuotedValue(v) + " is not a valid floating point value for field '" +
                                    FInfo.Name + "'");
            break;
        default: ConvertFail(v);
    }
    // A FLOAT column narrows the double to 4 bytes without a range check; any other type stores
    // all 8 bytes.
    if (FInfo.SqlType == SQL_FLOAT) Store(static_cast<float>(d));
    else Store(d);
}

// ---- NUMERIC / DECIMAL ----

void TFMTBCDField::Read(Variant& out) const { out.SetInt(LoadExact(), -FInfo.Scale); }

// The value is kept as an integer scaled by the column's decimals, which FInfo.Scale holds as a
// negative number. For NUMERIC(9,2), Scale is -2, so 1.5 is stored as 150 and read back as 150 at
// scale 2.
void TFMTBCDField::Write(const Variant& v) {
    const int scale = -FInfo.Scale;
    int64_t r = 0;
    bool overflow = false;
    switch (v.Kind()) {
        case VarKind::Integer: r = Rescale(v.IntValue(), v.Scale(), scale, overflow); break;
        case VarKind::Double: {
            // Checked against the scaled 64-bit integer itself: the long double holds
            // every double times a power of ten up to 10^18 closely enough, and its
            // rounded value must lie in the integer's range, no margin below it.
            const long double x = std::roundl(static_cast<long double>(v.DblValue()) * Pow10(scale));
            // A NaN or an infinity is caught by the isfinite test, since the comparisons alone
            // would let a NaN through.
            if (!std::isfinite(v.DblValue()) || x >= 9223372036854775808.0L || x < -9223372036854775808.0L)
                overflow = true;
            else
                r = static_cast<int64_t>(x);
            break;
        }
        // true at scale 2 is stored as 100.
        case VarKind::Boolean: r = (v.BoolValue() ? 1 : 0) * Pow10(scale); break;
        case VarKind::String:
        case VarKind::Bytes:
            if (!ParseScaled(v.StrValue(), scale, r))
                throw EConvertError(QuotedValue(v) + " is not a valid number for field '" + FInfo.Name + "'");
            break;
        default: ConvertFail(v);
    }
    // The limits apply to the scaled integer. A SQL_SHORT column at scale 2 therefore holds
    // -327.68 to 327.67.
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    if (FInfo.SqlType == SQL_SHORT) { lo = INT16_MIN; hi = INT16_MAX; }
    else if (FInfo.SqlType == SQL_LONG) { lo = INT32_MIN; hi = INT32_MAX; }
    if (overflow || r < lo || r > hi) RangeFail(v.ToString());
    StoreExact(r);
}

// ---- dates and times ----

void TDateField::Read(Variant& out) const { out.SetDate(Load<int32_t>()); }

void TDateField::Write(const Variant& v) {
    int32_t d = 0;
    // A timestamp gives only its date part. Only String text is parsed; Bytes and any other kind
    // fail to convert.
    if (v.Kind() == VarKind::Date || v.Kind() == VarKind::TimeStamp) d = v.DateValue();
    else if (v.Kind() != VarKind::String) ConvertFail(v);
    else if (!ParseDate(v.StrValue(), d))
        throw EConvertError(QuotedValue(v) + " is not a valid date for field '" + FInfo.Name + "'");
    Store(d);
}

void TTimeField::Read(Variant& out) const { out.SetTime(Load<uint32_t>()); }

void TTimeField::Write(const Variant& v) {
    uint32_t t = 0;
    // A timestamp gives only its time part; the date is dropped.
    if (v.Kind() == VarKind::Time || v.Kind() == VarKind::TimeStamp) t = v.TimeValue();
    else if (v.Kind() != VarKind::String) ConvertFail(v);
    else if (!ParseTime(v.StrValue(), t))
        throw EConvertError(QuotedValue(v) + " is not a valid time for field '" + FInfo.Name + "'");
    Store(t);
}

void TSQLTimeStampField::Read(Variant& out) const {
    // The date is at offset 0 and the time at offset 4, which is the layout the page reader also
    // fills.
    out.SetStamp({Load<int32_t>(), Load<uint32_t>(4)});
}

void TSQLTimeStampField::Write(const Variant& v) {
    TSQLTimeStamp ts;
    // A Date value leaves ts.time as TSQLTimeStamp's default. A Time value is not accepted and
    // fails to convert.
    if (v.Kind() == VarKind::TimeStamp) ts = v.StampValue();
    else if (v.Kind() == VarKind::Date) ts.date = v.DateValue();
    else if (v.Kind() != VarKind::String) ConvertFail(v);
    else if (!ParseTimeStamp(v.StrValue(), ts))
        throw EConvertError(QuotedValue(v) + " is not a valid date and time for field '" + FInfo.Name + "'");
    Store(ts.date);
    Store(ts.time, 4);
}

// ---- boolean ----

void TBooleanField::Read(Variant& out) const { out.SetBool(Load<uint8_t>() != 0); }

void TBooleanField::Write(const Variant& v) {
    bool b = false;
    switch (v.Kind()) {
        case VarKind::Boolean: b = v.BoolValue(); break;
        // Numbers are true when they are nonzero. Bytes, unlike String, fails to convert. The
        // column stores a single byte, 1 or 0.
        case VarKind::Integer: b = v.IntValue() != 0; break;
        case VarKind::Double: b = v.DblValue() != 0; break;
        case VarKind::String:
            if (!ParseBoolean(v.StrValue(), b))
                throw EConvertError(QuotedValue(v) + " is not a valid boolean value for field '" + FInfo.Name + "'");
            break;
        default: ConvertFail(v);
    }
    Store<uint8_t>(b ? 1 : 0);
}

// ---- blobs ----

void TBlobField::Read(Variant& out) const {
    thread_local std::string buf;
    FDataSet->ReadBlob(*this, buf);
    // The contents come from the dataset into a thread-local buffer. A subtype-1 blob is flagged
    // false in the third argument, as the string fields flag theirs; every other subtype is
    // flagged true.
    out.SetStr(buf.data(), buf.size(), FInfo.SubType != 1, HoldsUtf8(FInfo));
}

void TBlobField::Write(const Variant& v) {
    if (v.Kind() == VarKind::String || v.Kind() == VarKind::Bytes) {
        thread_local std::string text, bad;
        const std::string* s = &v.StrValue();
        // Only a subtype-1 blob is checked against the column's code page; other subtypes keep the
        // bytes as they are. Whether the write succeeds depends on the dataset, and a TPageTable
        // refuses every write.
        if (FInfo.SubType == 1 && !TextForColumn(FInfo, v, s, text, bad)) FailNotInCodePage(FInfo.Name, v, bad);
        FDataSet->WriteBlob(*this, s->data(), s->size());
    } else {
        const std::string s = v.ToString();
        FDataSet->WriteBlob(*this, s.data(), s.size());
    }
}

}  // namespace dbx
