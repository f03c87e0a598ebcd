#pragma once
// A general value as fields give and take it: null, or one of the engine's kinds.
// Exact numerics are a 64-bit integer with a decimal scale, so no digit is lost
// between two NUMERIC columns. Texts are bytes: of the databases' 8-bit code
// page (Windows-1252), or UTF-8 when they come from a column of another character set.
#include <cstdint>
#include <string>

namespace dbx {

enum class VarKind { Null, Integer, Double, String, Bytes, Date, Time, TimeStamp, Boolean };

// Engine encodings: days since 1858-11-17, and ten-thousandths of a second since midnight.
struct TSQLTimeStamp {
    int32_t date = 0;
    uint32_t time = 0;
    bool operator==(const TSQLTimeStamp&) const = default;
};

class Variant {
public:
    Variant() = default;
    static Variant Int(int64_t v, int scale = 0);  // value * 10^-scale
    static Variant Dbl(double v);
    static Variant Str(std::string s);
    static Variant Utf8(std::string s);            // a text in UTF-8
    static Variant Bytes(std::string s);           // binary data
    static Variant Date(int32_t d);
    static Variant Time(uint32_t t);
    static Variant Stamp(TSQLTimeStamp ts);
    static Variant Bool(bool b);

    VarKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == VarKind::Null; }
    void Clear() { FKind = VarKind::Null; }

    int64_t IntValue() const { return FInt; }
    int Scale() const { return FScale; }
    double DblValue() const { return FDbl; }
    const std::string& StrValue() const { return FStr; }
    // A String whose bytes are UTF-8 rather than Windows-1252.
    bool IsUtf8() const { return FKind == VarKind::String && FUtf8; }
    int32_t DateValue() const { return FStamp.date; }
    uint32_t TimeValue() const { return FStamp.time; }
    TSQLTimeStamp StampValue() const { return FStamp; }
    bool BoolValue() const { return FInt != 0; }

    // Setters that keep the string's capacity, so a value reused row after row
    // does not allocate.
    void SetInt(int64_t v, int scale = 0) { FKind = VarKind::Integer; FInt = v; FScale = scale; }
    void SetDbl(double v) { FKind = VarKind::Double; FDbl = v; }
    void SetStr(const char* p, size_t n, bool binary = false, bool utf8 = false) {
        FKind = binary ? VarKind::Bytes : VarKind::String;
        FUtf8 = utf8;
        FStr.assign(p, n);
    }
    void SetDate(int32_t d) { FKind = VarKind::Date; FStamp = {d, 0}; }
    void SetTime(uint32_t t) { FKind = VarKind::Time; FStamp = {0, t}; }
    void SetStamp(TSQLTimeStamp ts) { FKind = VarKind::TimeStamp; FStamp = ts; }
    void SetBool(bool b) { FKind = VarKind::Boolean; FInt = b ? 1 : 0; }

    // Text form: exact numerics with their scale ("12345678901234.5678"),
    // doubles in their shortest exact form, dates "YYYY-MM-DD", times "hh:mm:ss[.ffff]".
    std::string ToString() const;
    bool operator==(const Variant& o) const;

private:
    VarKind FKind = VarKind::Null;
    int64_t FInt = 0;
    int FScale = 0;
    double FDbl = 0;
    std::string FStr;
    bool FUtf8 = false;
    TSQLTimeStamp FStamp;
};

// Calendar helpers for the engine's date encoding.
int32_t EncodeDate(int year, int month, int day);
void DecodeDate(int32_t d, int& year, int& month, int& day);
uint32_t EncodeTime(int h, int m, int s, int fraction10k = 0);

}  // namespace dbx
