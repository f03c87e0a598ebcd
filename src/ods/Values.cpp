// Stored values to the columns' current types, and the values of fields an
// old record's format does not have.
#include "ods/Values.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ods/Bytes.h"
#include "ods/PageFile.h"

namespace ods {

namespace {
struct TRaw {
    enum Kind { Int, Dbl, Date, Time, Stamp, Text, Blob, Bool } K = Int;
    int64_t I = 0;
    int Scale = 0;
    double D = 0;
    int32_t DateV = 0;
    uint32_t TimeV = 0;
    std::string_view Bytes;
    unsigned CharSet = 0;
    const uint8_t* BlobId = nullptr;
};

// Reports through Damage with page 0, since a value has no page of its own here; it never returns.
[[noreturn]] void BadValue(const std::string& why) { Damage(0, why); }

// Reads the field at p by the stored descriptor. Scale is copied for every kind, and for a blob
// the descriptor's Scale is its character set.
TRaw Decode(const TDesc& d, const uint8_t* p) {
    TRaw r;
    r.Scale = d.Scale;
    switch (d.Dtype) {
        case dtShort: r.K = TRaw::Int; r.I = S16(p); break;
        case dtLong: r.K = TRaw::Int; r.I = S32(p); break;
        case dtInt64: r.K = TRaw::Int; r.I = S64(p); break;
        case dtReal: r.K = TRaw::Dbl; r.D = F32(p); break;
        case dtDouble: r.K = TRaw::Dbl; r.D = F64(p); break;
        case dtSqlDate: r.K = TRaw::Date; r.DateV = S32(p); break;
        case dtSqlTime: r.K = TRaw::Time; r.TimeV = U32(p); break;
        case dtTimestamp: r.K = TRaw::Stamp; r.DateV = S32(p); r.TimeV = U32(p + 4); break;
        case dtText:
            r.K = TRaw::Text;
            r.Bytes = std::string_view(reinterpret_cast<const char*>(p), d.Length);
            r.CharSet = uint8_t(d.SubType);
            break;
        case dtVarying: {
            const unsigned n = U16(p);
            // A VARCHAR's first two bytes give its length, which must fit in the rest of the
            // field: with Length 12, at most 10 bytes.
            if (d.Length < 2 || n > d.Length - 2u) BadValue("VARCHAR com tamanho " + std::to_string(n) + " além do campo");
            r.K = TRaw::Text;
            r.Bytes = std::string_view(reinterpret_cast<const char*>(p + 2), n);
            r.CharSet = uint8_t(d.SubType);
            break;
        }
        case dtBlob: r.K = TRaw::Blob; r.BlobId = p; r.CharSet = uint8_t(d.Scale); break;
        case dtBoolean: r.K = TRaw::Bool; r.I = p[0] != 0; break;
        default: BadValue("tipo armazenado " + std::to_string(d.Dtype) + " não suportado");
    }
    return r;
}

double Pow10(int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

int64_t Rescale(int64_t v, int from, int to) {
    // Same value at another scale; the engine rounds half away from zero when digits go.
    if (from == to) return v;
    // A shift of more than 18 digits would overflow the int64 divisor.
    if (from - to > 18 || to - from > 18) BadValue("escala " + std::to_string(from) + " sem conversão para " + std::to_string(to));
    if (from > to) {
        for (int i = 0; i < from - to; ++i)
            if (__builtin_mul_overflow(v, int64_t(10), &v)) BadValue("valor fora do intervalo da coluna");
        return v;
    }
    int64_t div = 1;
    for (int i = 0; i < to - from; ++i) div *= 10;
    const int64_t q = v / div, r = v % div;
    // For example, 12345 at scale -3 to scale -2 gives div 10, q 1234 and r 5; since 2·5 ≥ 10 the
    // result is 1235. For -12345 it is -1235.
    if (2 * (r < 0 ? -r : r) >= div) return q + (v < 0 ? -1 : 1);
    return q;
}

double ToDouble(const TRaw& r) {
    if (r.K == TRaw::Dbl) return r.D;
    // Integers and booleans are scaled by powers of ten, so 1234 at scale -2 gives 12.34. Text is
    // parsed by strtod, and what it cannot read gives 0.
    if (r.K == TRaw::Int || r.K == TRaw::Bool) return r.Scale < 0 ? double(r.I) / Pow10(-r.Scale) : double(r.I) * Pow10(r.Scale);
    if (r.K == TRaw::Text) return std::strtod(std::string(r.Bytes).c_str(), nullptr);
    BadValue("valor sem conversão para número");
}

std::string DecimalText(int64_t v, int scale) {
    // The magnitude is taken as unsigned through -(v+1)+1, so the most negative int64 does not
    // overflow.
    std::string s = std::to_string(v < 0 ? -(v + 1) + uint64_t(1) : uint64_t(v));
    if (scale < 0) {
        const size_t digits = size_t(-scale);
        // Zeros are added in front so that at least one digit stays before the point: v -5 at
        // scale -2 gives "5", then "005", then "0.05", and finally "-0.05".
        if (s.size() <= digits) s.insert(0, digits + 1 - s.size(), '0');
        s.insert(s.size() - digits, ".");
    }
    return v < 0 ? "-" + s : s;
}

std::string DateText(int32_t days) {
    // Days since 1858-11-17 (1970-01-01 is day 40587) to the civil calendar.
    const int64_t z = int64_t(days) - 40587 + 719468;
    // Floor division keeps negative day counts in the right 400-year era of 146097 days. Day 40587
    // gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, so day 1 of month 1 of year
    // 369+1600+1 = 1970.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    char b[64];
    std::snprintf(b, sizeof b, "%04lld-%02lld-%02lld", (long long)y, (long long)m, (long long)d);
    return b;
}

std::string TimeText(uint32_t t) {
    char b[32];
    // The divisors count the time in units of 1/10000 s: 36000000 per hour, 600000 per minute and
    // 10000 per second. For example, t 450000000 prints 12:30:00.0000.
    std::snprintf(b, sizeof b, "%02u:%02u:%02u.%04u", t / 36000000u, t / 600000u % 60, t / 10000u % 60, t % 10000u);
    return b;
}

// Text is converted between character sets, and other kinds are formatted, doubles with 16
// significant digits. A blob cannot become text here.
std::string AsText(const TRaw& r, unsigned targetCharSet) {
    switch (r.K) {
        case TRaw::Text: return ConvertText(std::string(r.Bytes), r.CharSet, targetCharSet);
        case TRaw::Int: return DecimalText(r.I, r.Scale);
        case TRaw::Bool: return r.I ? "TRUE" : "FALSE";
        case TRaw::Dbl: {
            char b[40];
            std::snprintf(b, sizeof b, "%.16g", r.D);
            return b;
        }
        case TRaw::Date: return DateText(r.DateV);
        case TRaw::Time: return TimeText(r.TimeV);
        case TRaw::Stamp: return DateText(r.DateV) + " " + TimeText(r.TimeV);
        default: BadValue("valor sem conversão para texto");
    }
}

void Assign(const TRaw& r, const TDesc& t, const TBlobReader& blobs, TValue& out) {
    out.Null = false;
    switch (t.Dtype) {
        case dtShort: case dtLong: case dtInt64:
            if (r.K == TRaw::Int || r.K == TRaw::Bool) out.Int = Rescale(r.I, r.Scale, t.Scale);
            else out.Int = int64_t(std::llround(ToDouble(r) * Pow10(-t.Scale)));
            return;
        case dtReal: {
            const double d = ToDouble(r);
            // Only finite values past FLT_MAX are refused; infinities and NaN pass into the float
            // cast.
            if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) BadValue("valor fora do intervalo de FLOAT");
            out.Dbl = double(float(d));
            return;
        }
        case dtDouble: out.Dbl = ToDouble(r); return;
        case dtSqlDate:
            if (r.K != TRaw::Date && r.K != TRaw::Stamp) BadValue("valor sem conversão para data");
            out.Date = r.DateV;
            out.Time = 0;
            return;
        case dtSqlTime:
            if (r.K != TRaw::Time && r.K != TRaw::Stamp) BadValue("valor sem conversão para hora");
            out.Date = 0;
            out.Time = r.TimeV;
            return;
        case dtTimestamp:
            if (r.K != TRaw::Date && r.K != TRaw::Stamp) BadValue("valor sem conversão para data e hora");
            out.Date = r.DateV;
            out.Time = r.K == TRaw::Stamp ? r.TimeV : 0;
            return;
        case dtText: case dtVarying: {
            const unsigned charSet = uint8_t(t.SubType);
            // The bytes are kept as stored when both character sets match or either one is 0 or 1;
            // otherwise AsText converts them.
            if (r.K == TRaw::Text && (r.CharSet == charSet || r.CharSet <= 1 || charSet <= 1)) out.Bytes.assign(r.Bytes);
            else out.Bytes = AsText(r, charSet);
            if (t.Dtype == dtText && out.Bytes.size() < t.Length)
                out.Bytes.append(t.Length - out.Bytes.size(), charSet == 1 ? '\0' : ' ');
            return;
        }
        case dtBlob:
            // A stored blob id is read through the reader. Any other value becomes text in the
            // blob's character set, which is held in the target's Scale.
            if (r.K == TRaw::Blob) blobs(r.BlobId, out.Bytes);
            else out.Bytes = AsText(r, uint8_t(t.Scale));
            return;
        // Anything that is not a boolean or an integer becomes false, not null.
        case dtBoolean: out.Int = r.K == TRaw::Bool || r.K == TRaw::Int ? (r.I != 0) : 0; return;
        default: BadValue("tipo de coluna não suportado");
    }
}
}  // namespace

void ConvertStored(const TDesc& desc, const uint8_t* data, const TDesc& target, const TBlobReader& blobs, TValue& out) {
    Assign(Decode(desc, data), target, blobs, out);
}

// Interprets a small BLR expression: byte 0 is skipped and byte 1 is the operation. need() checks
// every read against the string's length, so a short default throws EConvertError instead of
// reading past its end.
void DefaultValue(const std::string& blr, const std::string& owner, const TDesc& target, TValue& out) {
    const auto* p = reinterpret_cast<const uint8_t*>(blr.data());
    const size_t n = blr.size();
    auto need = [&](size_t at, size_t count) {
        if (at + count > n) throw EConvertError("valor padrão (BLR) truncado");
    };
    need(0, 2);
    size_t at = 1;
    TRaw r;
    const uint8_t op = p[at++];
    std::string text;
    switch (op) {
        case 21: {  // literal
            need(at, 1);
            const uint8_t type = p[at++];
            switch (type) {
                // These three types carry a signed scale byte followed by a 16-, 32- or 64-bit
                // integer.
                case 7: need(at, 3); r.Scale = int8_t(p[at]); r.I = S16(p + at + 1); break;
                case 8: need(at, 5); r.Scale = int8_t(p[at]); r.I = S32(p + at + 1); break;
                case 16: need(at, 9); r.Scale = int8_t(p[at]); r.I = S64(p + at + 1); break;
                case 14: case 15: {
                    // Type 15 carries a 16-bit character set before the length; type 14 leaves
                    // CharSet at 0.
                    if (type == 15) {
                        need(at, 2);
                        r.CharSet = uint8_t(U16(p + at));
                        at += 2;
                    }
                    need(at, 2);
                    const size_t len = U16(p + at);
                    need(at + 2, len);
                    r.K = TRaw::Text;
                    r.Bytes = std::string_view(blr.data() + at + 2, len);
                    break;
                }
                case 12: need(at, 4); r.K = TRaw::Date; r.DateV = S32(p + at); break;
                case 13: need(at, 4); r.K = TRaw::Time; r.TimeV = U32(p + at); break;
                case 35: need(at, 8); r.K = TRaw::Stamp; r.DateV = S32(p + at); r.TimeV = U32(p + at + 4); break;
                case 27: {
                    need(at, 2);
                    const size_t len = U16(p + at);
                    need(at + 2, len);
                    r.K = TRaw::Dbl;
                    // This type is a decimal string, parsed into a double.
                    r.D = std::strtod(std::string(blr, at + 2, len).c_str(), nullptr);
                    break;
                }
                default: throw EConvertError("valor padrão (BLR) de tipo " + std::to_string(type) + " não suportado");
            }
            break;
        }
        case 44:  // USER: the engine evaluates it as the table's owner
            r.K = TRaw::Text;
            text = owner;
            // Bytes views the local string, which lives until the value has been assigned.
            r.Bytes = text;
            r.CharSet = 3;
            break;
        case 174:  // CURRENT_ROLE
            r.K = TRaw::Text;
            text = "NONE";
            r.Bytes = text;
            r.CharSet = 3;
            break;
        case 160: case 161: case 162: case 168: case 169:  // date functions: a zero timestamp
            r.K = TRaw::Stamp;
            break;
        // Gives the integer 0.
        case 177: r.K = TRaw::Int; break;
        default: throw EConvertError("valor padrão (BLR) com operação " + std::to_string(op) + " não suportado");
    }
    // A default never holds a blob id, so this reader yields empty bytes.
    TBlobReader none = [](const uint8_t*, std::string& o) { o.clear(); };
    // Text for a blob column is converted straight to the blob's character set, which is held in
    // the target's Scale.
    if (target.Dtype == dtBlob && r.K == TRaw::Text) {
        out.Null = false;
        out.Bytes = ConvertText(std::string(r.Bytes), r.CharSet, uint8_t(target.Scale));
        return;
    }
    Assign(r, target, none, out);
}

// Stored fields are read from the image. A missing field takes the first default found in the
// formats from the record's own up to the current one (at most 255). Failing that it takes the
// column's BLR default, or else null. Formats[format] must exist.
void ColumnValue(const TTableMeta& table, size_t index, uint8_t format, const std::vector<uint8_t>& image,
                 const TBlobReader& blobs, TValue& out) {
    const TColumnMeta& c = table.Columns[index];
    const TFormat& f = *table.Formats[format];
    const unsigned id = c.FieldId;
    if (f.Stores(id)) {
        const TDesc& d = f.Fields[id];
        // The image opens with a null bitmap of one bit per field id; for example, id 10 is bit 2
        // of byte 1.
        if ((image[id / 8] >> (id % 8)) & 1) {
            out.Null = true;
            return;
        }
        if (d.Offset + d.Length > image.size()) BadValue("campo além do fim do registro");
        ConvertStored(d, image.data() + d.Offset, c.Target, blobs, out);
        return;
    }
    // A field the record's format lacks: a column added after it was written.
    for (unsigned n = format; n <= table.CurrentFormat && n < 256; ++n) {
        const TFormat* later = table.Formats[n];
        if (!later) continue;
        auto it = later->Defaults.find(uint16_t(id));
        if (it != later->Defaults.end()) {
            const auto& [desc, bytes] = it->second;
            if (desc.Length > bytes.size()) BadValue("valor padrão inválido no formato " + std::to_string(n));
            ConvertStored(desc, reinterpret_cast<const uint8_t*>(bytes.data()), c.Target, blobs, out);
            return;
        }
    }
    if (c.HasDefault) {
        DefaultValue(c.DefaultBlr, table.Owner, c.Target, out);
        return;
    }
    out.Null = true;
}

}  // namespace ods
