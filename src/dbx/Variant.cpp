// The value type: its constructors, the engine's calendar, its text form and equality.
#include "dbx/Variant.h"

#include "dbx/ValueText.h"

namespace dbx {

// Each factory starts from a default, null Variant and sets one kind, so the fields of other kinds
// keep their defaults.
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
    // Years are counted from March so that a leap day falls at the end of a year. January and
    // February belong to the year before, and mp runs from 0 for March to 11 for February.
    const int y = year - (month <= 2 ? 1 : 0);
    // An era is 400 years, or 146097 days, and the adjusted division keeps negative years in the
    // right era.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysSince1970 = static_cast<int64_t>(era) * 146097 + doe - 719468;
    // The 1970-based count is moved to the engine's day zero, so 1970-01-01 gives 40587 and
    // 1858-11-17 gives 0.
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
    // A result in January or February belongs to the next civil year, which undoes the March shift
    // of EncodeDate.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

uint32_t EncodeTime(int h, int m, int s, int fraction10k) {
    // For example, 12:34:56 with a fraction of 5000 gives 452965000. The largest value of a day,
    // 23:59:59.9999, stays below 864000000 and fits an int.
    return static_cast<uint32_t>(((h * 60 + m) * 60 + s) * 10000 + fraction10k);
}

std::string Variant::ToString() const {
    switch (FKind) {
        case VarKind::Null: return "";
        case VarKind::Integer: return ScaledText(FInt, FScale);
        case VarKind::Double: return DoubleText(FDbl);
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
        // The scale is part of equality, so Int(150, 2) and Int(15, 1) differ although they are
        // the same number.
        case VarKind::Integer: return FInt == o.FInt && FScale == o.FScale;
        case VarKind::Double: return FDbl == o.FDbl;
        case VarKind::String:
        // Only the bytes are compared, so Str and Utf8 of the same bytes are equal.
        case VarKind::Bytes: return FStr == o.FStr;
        case VarKind::Date:
        case VarKind::Time:
        // The Date and Time setters zero the other half of the stamp, so comparing the whole stamp
        // compares only the half that is in use.
        case VarKind::TimeStamp: return FStamp == o.FStamp;
        case VarKind::Boolean: return FInt == o.FInt;
    }
    return false;
}

}  // namespace dbx
