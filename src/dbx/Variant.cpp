#include "dbx/Variant.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace dbx {

Variant Variant::Int(int64_t v, int scale) { Variant r; r.SetInt(v, scale); return r; }
Variant Variant::Dbl(double v) { Variant r; r.SetDbl(v); return r; }
Variant Variant::Str(std::string s) { Variant r; r.FKind = VarKind::String; r.FStr = std::move(s); return r; }
Variant Variant::Utf8(std::string s) { Variant r; r.FKind = VarKind::String; r.FStr = std::move(s); r.FUtf8 = true; return r; }
Variant Variant::Bytes(std::string s) { Variant r; r.FKind = VarKind::Bytes; r.FStr = std::move(s); return r; }
Variant Variant::Date(int32_t d) { Variant r; r.SetDate(d); return r; }
Variant Variant::Time(uint32_t t) { Variant r; r.SetTime(t); return r; }
Variant Variant::Stamp(TSQLTimeStamp ts) { Variant r; r.SetStamp(ts); return r; }
Variant Variant::Bool(bool b) { Variant r; r.SetBool(b); return r; }

// Days since 1858-11-17, the engine's day zero (civil-from-days arithmetic).
int32_t EncodeDate(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysSince1970 = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return static_cast<int32_t>(daysSince1970 + 40587);
}

void DecodeDate(int32_t d, int& year, int& month, int& day) {
    const int64_t z = static_cast<int64_t>(d) - 40587 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

uint32_t EncodeTime(int h, int m, int s, int fraction10k) {
    return static_cast<uint32_t>(((h * 60 + m) * 60 + s) * 10000 + fraction10k);
}

namespace {
std::string DateText(int32_t d) {
    int y, m, dd;
    DecodeDate(d, y, m, dd);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, dd);
    return buf;
}

std::string TimeText(uint32_t t) {
    const unsigned frac = t % 10000, secs = t / 10000;
    char buf[32];
    if (frac)
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%04u", secs / 3600, secs / 60 % 60, secs % 60, frac);
    else
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

std::string ScaledText(int64_t v, int scale) {
    const bool neg = v < 0;
    // Work on the magnitude as unsigned so INT64_MIN has one too.
    uint64_t mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(mag);
    if (scale > 0) {
        if (digits.size() <= static_cast<size_t>(scale))
            digits.insert(0, static_cast<size_t>(scale) - digits.size() + 1, '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    }
    return neg ? "-" + digits : digits;
}
}  // namespace

std::string Variant::ToString() const {
    switch (FKind) {
        case VarKind::Null: return "";
        case VarKind::Integer: return ScaledText(FInt, FScale);
        case VarKind::Double: {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, FDbl);
            return std::string(buf, r.ptr);
        }
        case VarKind::String:
        case VarKind::Bytes: return FStr;
        case VarKind::Date: return DateText(FStamp.date);
        case VarKind::Time: return TimeText(FStamp.time);
        case VarKind::TimeStamp: return DateText(FStamp.date) + " " + TimeText(FStamp.time);
        case VarKind::Boolean: return FInt ? "True" : "False";
    }
    return "";
}

bool Variant::operator==(const Variant& o) const {
    if (FKind != o.FKind) return false;
    switch (FKind) {
        case VarKind::Null: return true;
        case VarKind::Integer: return FInt == o.FInt && FScale == o.FScale;
        case VarKind::Double: return FDbl == o.FDbl;
        case VarKind::String:
        case VarKind::Bytes: return FStr == o.FStr;
        case VarKind::Date:
        case VarKind::Time:
        case VarKind::TimeStamp: return FStamp == o.FStamp;
        case VarKind::Boolean: return FInt == o.FInt;
    }
    return false;
}

}  // namespace dbx
