#include "dbx/TField.h"

#include <ibase.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dbx/Engine.h"
#include "dbx/TDataSet.h"
#include "dbx/TextValue.h"
#include "base/Misc.h"

namespace dbx {

namespace {

int64_t Pow10(int n) {
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// People type the decimal separator as a comma: a text with one comma and no
// point reads with the comma as the point. Anything else with a comma (a
// thousands separator, two commas) stays no number: guessing would change values.
std::string WithDecimalPoint(const std::string& text) {
    std::string s = Trimmed(text);
    const size_t comma = s.find(',');
    if (comma != std::string::npos && s.find(',', comma + 1) == std::string::npos && s.find('.') == std::string::npos)
        s[comma] = '.';
    return s;
}

// Exact decimal text ("-12345678901234.5678", or with a decimal comma) as an
// integer at the given scale; false when the text is no number or does not fit.
bool ParseScaled(const std::string& text, int scale, int64_t& out) {
    const std::string s = WithDecimalPoint(text);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    __int128 v = 0;
    int digits = 0, decimals = 0;
    bool point = false, roundUp = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        ++digits;
        if (point && decimals >= scale) {
            // The first digit beyond the scale rounds the last kept one, half away from zero.
            if (decimals == scale) roundUp = c >= '5';
            ++decimals;
            continue;
        }
        if (point) ++decimals;
        v = v * 10 + (c - '0');
        if (v > static_cast<__int128>(INT64_MAX) * 10) return false;
    }
    if (digits == 0) return false;
    int kept = point ? std::min(decimals, scale) : 0;
    for (; kept < scale; ++kept) v *= 10;
    if (roundUp) v += 1;
    if (neg) v = -v;
    if (v > INT64_MAX || v < INT64_MIN) return false;
    out = static_cast<int64_t>(v);
    return true;
}

bool ParseDouble(const std::string& text, double& out) {
    const std::string s = WithDecimalPoint(text);
    if (s.empty()) return false;
    const char* b = s.data();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads "YYYY-MM-DD", "DD/MM/YYYY" and "DD.MM.YYYY"; false otherwise.
bool ParseDate(const std::string& s, size_t& pos, int32_t& out) {
    int a = 0, b = 0, c = 0;
    char s1 = 0, s2 = 0;
    int n = 0;
    if (std::sscanf(s.c_str() + pos, "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) != 5 || s1 != s2) return false;
    int y, m, d;
    if (s1 == '-') { y = a; m = b; d = c; }
    else if (s1 == '/' || s1 == '.') { d = a; m = b; y = c; }
    else return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    int yy, mm, dd;
    out = EncodeDate(y, m, d);
    DecodeDate(out, yy, mm, dd);
    if (yy != y || mm != m || dd != d) return false;
    pos += static_cast<size_t>(n);
    return true;
}

bool ParseTime(const std::string& s, size_t& pos, uint32_t& out) {
    int h = 0, m = 0, sec = 0, n = 0;
    if (std::sscanf(s.c_str() + pos, "%d:%d:%d%n", &h, &m, &sec, &n) != 3) return false;
    pos += static_cast<size_t>(n);
    int frac = 0, places = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            if (places < 4) { frac = frac * 10 + (s[pos] - '0'); ++places; }
            ++pos;
        }
        while (places < 4) { frac *= 10; ++places; }
    }
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
    out = EncodeTime(h, m, sec, frac);
    return true;
}

bool AtEnd(const std::string& s, size_t pos) {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    return pos == s.size();
}

// Integer at scale 0 from a scaled one, rounding half away from zero.
int64_t Rescale(int64_t v, int from, int to, bool& overflow) {
    overflow = false;
    if (from == to) return v;
    if (to > from) {
        __int128 r = static_cast<__int128>(v) * Pow10(to - from);
        if (r > INT64_MAX || r < INT64_MIN) { overflow = true; return 0; }
        return static_cast<int64_t>(r);
    }
    const int64_t p = Pow10(from - to);
    int64_t q = v / p, rem = v % p;
    if (rem * 2 >= p) ++q;
    else if (rem * 2 <= -p) --q;
    return q;
}

}  // namespace

uint8_t* TField::Data() const { return FDataSet->ActiveBuffer() + FInfo.Offset; }

bool TField::IsNull() const {
    int16_t ind;
    std::memcpy(&ind, FDataSet->ActiveBuffer() + FInfo.NullOffset, sizeof ind);
    return ind != 0;
}

void TField::SetNotNull() {
    const int16_t ind = 0;
    std::memcpy(FDataSet->ActiveBuffer() + FInfo.NullOffset, &ind, sizeof ind);
}

void TField::Clear() {
    FDataSet->CheckEditable();
    const int16_t ind = -1;
    std::memcpy(FDataSet->ActiveBuffer() + FInfo.NullOffset, &ind, sizeof ind);
}

Variant TField::AsVariant() const {
    Variant v;
    GetValue(v);
    return v;
}

void TField::AssignValue(const TField& src, Variant& scratch) {
    const TColumnInfo& s = src.FInfo;
    if (s.SqlType == FInfo.SqlType && s.Length == FInfo.Length && s.Scale == FInfo.Scale &&
        s.SqlType != SQL_BLOB && HoldsUtf8(s) == HoldsUtf8(FInfo)) {
        FDataSet->CheckEditable();
        if (src.IsNull()) {
            Clear();
            return;
        }
        unsigned n = SlotSize(s.SqlType, s.Length);
        if (s.SqlType == SQL_VARYING) {
            uint16_t len;
            std::memcpy(&len, src.Data(), 2);
            n = 2u + len;
        }
        std::memcpy(Data(), src.Data(), n);
        SetNotNull();
        return;
    }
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
            int64_t r = Rescale(v.IntValue(), v.Scale(), 0, of);
            return r;
        }
        case VarKind::Double:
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
    if (v < INT32_MIN || v > INT32_MAX) RangeFail(std::to_string(v));
    return static_cast<int32_t>(v);
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    Variant v = AsVariant();
    switch (v.Kind()) {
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

// ---- CHAR / VARCHAR ----

bool TStringField::FixedChar() const { return FInfo.SqlType == SQL_TEXT; }

void TStringField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    const uint8_t* p = Data();
    if (FInfo.SqlType == SQL_VARYING) {
        uint16_t len;
        std::memcpy(&len, p, 2);
        out.SetStr(reinterpret_cast<const char*>(p + 2), len, false, HoldsUtf8(FInfo));
    } else {
        out.SetStr(reinterpret_cast<const char*>(p), FInfo.Length, false, HoldsUtf8(FInfo));
    }
}

void TStringField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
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
    if (n > FInfo.Length)
        throw ERangeError("Value " + QuotedValue(v) + " is too long for field '" + FInfo.Name + "' (at most " +
                          std::to_string(FInfo.Length) + " characters)");
    uint8_t* p = Data();
    if (FInfo.SqlType == SQL_VARYING) {
        const uint16_t len = static_cast<uint16_t>(n);
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, s->data(), n);
    } else {
        std::memcpy(p, s->data(), n);
        std::memset(p + n, ' ', FInfo.Length - n);
    }
    SetNotNull();
}

// ---- integers ----

namespace {
int64_t ToInteger(const TField& f, const Variant& v, int64_t lo, int64_t hi) {
    int64_t r = 0;
    switch (v.Kind()) {
        case VarKind::Integer: {
            bool of;
            r = Rescale(v.IntValue(), v.Scale(), 0, of);
            break;
        }
        case VarKind::Double: {
            const double d = v.DblValue();
            if (!std::isfinite(d) || d < static_cast<double>(lo) - 0.5 || d > static_cast<double>(hi) + 0.5)
                throw ERangeError(v.ToString() + " is not a valid value for field '" + f.FieldName() +
                                  "'. The allowed range is " + std::to_string(lo) + " to " + std::to_string(hi));
            r = std::llround(d);
            break;
        }
        case VarKind::Boolean: r = v.BoolValue() ? 1 : 0; break;
        case VarKind::String:
        case VarKind::Bytes:
            if (!ParseScaled(v.StrValue(), 0, r))
                throw EConvertError(QuotedValue(v) + " is not a valid integer value for field '" +
                                    f.FieldName() + "'");
            break;
        default:
            throw EConvertError(QuotedValue(v) + " is not a valid integer value for field '" +
                                f.FieldName() + "'");
    }
    if (r < lo || r > hi)
        throw ERangeError(std::to_string(r) + " is not a valid value for field '" + f.FieldName() +
                          "'. The allowed range is " + std::to_string(lo) + " to " + std::to_string(hi));
    return r;
}
}  // namespace

void TIntegerField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    int32_t v;
    std::memcpy(&v, Data(), 4);
    out.SetInt(v);
}

void TIntegerField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    const int32_t r = static_cast<int32_t>(ToInteger(*this, v, MinValue(), MaxValue()));
    std::memcpy(Data(), &r, 4);
    SetNotNull();
}

void TSmallintField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    int16_t v;
    std::memcpy(&v, Data(), 2);
    out.SetInt(v);
}

void TSmallintField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    const int16_t r = static_cast<int16_t>(ToInteger(*this, v, MinValue(), MaxValue()));
    std::memcpy(Data(), &r, 2);
    SetNotNull();
}

void TLargeintField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    int64_t v;
    std::memcpy(&v, Data(), 8);
    out.SetInt(v);
}

void TLargeintField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    const int64_t r = ToInteger(*this, v, INT64_MIN, INT64_MAX);
    std::memcpy(Data(), &r, 8);
    SetNotNull();
}

// ---- floating point ----

void TFloatField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    if (FInfo.SqlType == SQL_FLOAT) {
        float f;
        std::memcpy(&f, Data(), 4);
        out.SetDbl(f);
    } else {
        double d;
        std::memcpy(&d, Data(), 8);
        out.SetDbl(d);
    }
}

void TFloatField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    double d = 0;
    switch (v.Kind()) {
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
    if (FInfo.SqlType == SQL_FLOAT) {
        const float f = static_cast<float>(d);
        std::memcpy(Data(), &f, 4);
    } else {
        std::memcpy(Data(), &d, 8);
    }
    SetNotNull();
}

// ---- NUMERIC / DECIMAL ----

void TFMTBCDField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    int64_t v = 0;
    const uint8_t* p = Data();
    if (FInfo.SqlType == SQL_SHORT) { int16_t x; std::memcpy(&x, p, 2); v = x; }
    else if (FInfo.SqlType == SQL_LONG) { int32_t x; std::memcpy(&x, p, 4); v = x; }
    else std::memcpy(&v, p, 8);
    out.SetInt(v, -FInfo.Scale);
}

void TFMTBCDField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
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
            if (!std::isfinite(v.DblValue()) || x >= 9223372036854775808.0L || x < -9223372036854775808.0L)
                overflow = true;
            else
                r = static_cast<int64_t>(x);
            break;
        }
        case VarKind::Boolean: r = (v.BoolValue() ? 1 : 0) * Pow10(scale); break;
        case VarKind::String:
        case VarKind::Bytes:
            if (!ParseScaled(v.StrValue(), scale, r))
                throw EConvertError(QuotedValue(v) + " is not a valid number for field '" +
                                    FInfo.Name + "'");
            break;
        default: ConvertFail(v);
    }
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    if (FInfo.SqlType == SQL_SHORT) { lo = INT16_MIN; hi = INT16_MAX; }
    else if (FInfo.SqlType == SQL_LONG) { lo = INT32_MIN; hi = INT32_MAX; }
    if (overflow || r < lo || r > hi) RangeFail(v.ToString());
    uint8_t* p = Data();
    if (FInfo.SqlType == SQL_SHORT) { const int16_t x = static_cast<int16_t>(r); std::memcpy(p, &x, 2); }
    else if (FInfo.SqlType == SQL_LONG) { const int32_t x = static_cast<int32_t>(r); std::memcpy(p, &x, 4); }
    else std::memcpy(p, &r, 8);
    SetNotNull();
}

// ---- dates and times ----

void TDateField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    int32_t d;
    std::memcpy(&d, Data(), 4);
    out.SetDate(d);
}

void TDateField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    int32_t d = 0;
    if (v.Kind() == VarKind::Date || v.Kind() == VarKind::TimeStamp) {
        d = v.DateValue();
    } else if (v.Kind() == VarKind::String) {
        size_t pos = 0;
        const std::string s = Trimmed(v.StrValue());
        if (!ParseDate(s, pos, d) || !AtEnd(s, pos))
            throw EConvertError(QuotedValue(v) + " is not a valid date for field '" + FInfo.Name + "'");
    } else {
        ConvertFail(v);
    }
    std::memcpy(Data(), &d, 4);
    SetNotNull();
}

void TTimeField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    uint32_t t;
    std::memcpy(&t, Data(), 4);
    out.SetTime(t);
}

void TTimeField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    uint32_t t = 0;
    if (v.Kind() == VarKind::Time || v.Kind() == VarKind::TimeStamp) {
        t = v.TimeValue();
    } else if (v.Kind() == VarKind::String) {
        size_t pos = 0;
        const std::string s = Trimmed(v.StrValue());
        if (!ParseTime(s, pos, t) || !AtEnd(s, pos))
            throw EConvertError(QuotedValue(v) + " is not a valid time for field '" + FInfo.Name + "'");
    } else {
        ConvertFail(v);
    }
    std::memcpy(Data(), &t, 4);
    SetNotNull();
}

void TSQLTimeStampField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    TSQLTimeStamp ts;
    std::memcpy(&ts.date, Data(), 4);
    std::memcpy(&ts.time, Data() + 4, 4);
    out.SetStamp(ts);
}

void TSQLTimeStampField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    TSQLTimeStamp ts;
    if (v.Kind() == VarKind::TimeStamp) {
        ts = v.StampValue();
    } else if (v.Kind() == VarKind::Date) {
        ts.date = v.DateValue();
    } else if (v.Kind() == VarKind::String) {
        size_t pos = 0;
        const std::string s = Trimmed(v.StrValue());
        bool ok = ParseDate(s, pos, ts.date);
        if (ok && !AtEnd(s, pos)) {
            while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) ++pos;
            ok = ParseTime(s, pos, ts.time);
        }
        if (!ok || !AtEnd(s, pos))
            throw EConvertError(QuotedValue(v) + " is not a valid date and time for field '" +
                                FInfo.Name + "'");
    } else {
        ConvertFail(v);
    }
    std::memcpy(Data(), &ts.date, 4);
    std::memcpy(Data() + 4, &ts.time, 4);
    SetNotNull();
}

// ---- boolean ----

void TBooleanField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    out.SetBool(*Data() != 0);
}

void TBooleanField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    bool b = false;
    switch (v.Kind()) {
        case VarKind::Boolean: b = v.BoolValue(); break;
        case VarKind::Integer: b = v.IntValue() != 0; break;
        case VarKind::Double: b = v.DblValue() != 0; break;
        case VarKind::String: {
            std::string s = Trimmed(v.StrValue());
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (s == "TRUE" || s == "T" || s == "1") b = true;
            else if (s == "FALSE" || s == "F" || s == "0") b = false;
            else throw EConvertError(QuotedValue(v) + " is not a valid boolean value for field '" +
                                     FInfo.Name + "'");
            break;
        }
        default: ConvertFail(v);
    }
    *Data() = b ? 1 : 0;
    SetNotNull();
}

// ---- blobs ----

void TBlobField::GetValue(Variant& out) const {
    if (IsNull()) return out.Clear();
    thread_local std::string buf;
    FDataSet->ReadBlob(*this, buf);
    out.SetStr(buf.data(), buf.size(), FInfo.SubType != 1, HoldsUtf8(FInfo));
}

void TBlobField::SetAsVariant(const Variant& v) {
    FDataSet->CheckEditable();
    if (v.IsNull()) return Clear();
    if (v.Kind() == VarKind::String || v.Kind() == VarKind::Bytes) {
        thread_local std::string text, bad;
        const std::string* s = &v.StrValue();
        if (FInfo.SubType == 1 && !TextForColumn(FInfo, v, s, text, bad)) FailNotInCodePage(FInfo.Name, v, bad);
        FDataSet->WriteBlob(*this, s->data(), s->size());
    } else {
        const std::string s = v.ToString();
        FDataSet->WriteBlob(*this, s.data(), s.size());
    }
    SetNotNull();
}

}  // namespace dbx
