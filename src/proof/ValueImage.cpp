// Values as bytes and as text for the comparison (see ValueImage.h).
#include "proof/ValueImage.h"

#include <cstring>

#include "base/Misc.h"
#include "base/ShortText.h"
#include "base/Win1252.h"

namespace proof {

namespace {
// Bytes values show at most this many bytes, as twice as many hex digits.
constexpr size_t kShownBytes = 32;

// Writes x's bytes in the machine's own layout, with no tag or length; Get reads them back the
// same way.
template <class T>
void Put(std::string& out, T x) {
    out.append(reinterpret_cast<const char*>(&x), sizeof x);
}

// Reads a T at `at` and moves past it. memcpy needs no alignment, and a read that would end past
// the image throws instead.
template <class T>
T Get(const std::string& in, size_t& at) {
    if (at + sizeof(T) > in.size()) throw Exception("imagem de valor truncada");
    T x;
    std::memcpy(&x, in.data() + at, sizeof x);
    at += sizeof x;
    return x;
}
}  // namespace

void AppendImage(const dbx::Variant& v, std::string& image) {
    using dbx::VarKind;
    // A text's character set is part of it: the same bytes in UTF-8 and in
    // Windows-1252 are not the same text.
    const uint8_t kind = uint8_t(uint8_t(v.Kind()) | (v.IsUtf8() ? 0x80 : 0));
    image.push_back(char(kind));
    switch (v.Kind()) {
        case VarKind::Null: break;
        // The scale follows the integer, so the same integer at two scales gives two different
        // images.
        case VarKind::Integer: Put(image, v.IntValue()); Put(image, int8_t(v.Scale())); break;
        case VarKind::Double: Put(image, v.DblValue()); break;
        case VarKind::String:
        case VarKind::Bytes:
            // The 32-bit length before the bytes keeps one value's end from running into the next
            // value.
            Put(image, uint32_t(v.StrValue().size()));
            image.append(v.StrValue());
            break;
        case VarKind::Date:
        case VarKind::Time:
        case VarKind::TimeStamp: Put(image, v.DateValue()); Put(image, v.TimeValue()); break;
        case VarKind::Boolean: image.push_back(v.BoolValue() ? 1 : 0); break;
    }
}

dbx::Variant ReadImage(const std::string& image, size_t& at) {
    using dbx::VarKind;
    // The low seven bits give the kind and bit 0x80 the UTF-8 flag, so a UTF-8 String of kind k
    // arrives as k | 0x80.
    const uint8_t kind = Get<uint8_t>(image, at);
    dbx::Variant v;
    switch (VarKind(kind & 0x7F)) {
        case VarKind::Null: break;
        case VarKind::Integer: {
            const int64_t x = Get<int64_t>(image, at);
            v.SetInt(x, Get<int8_t>(image, at));
            break;
        }
        case VarKind::Double: v.SetDbl(Get<double>(image, at)); break;
        case VarKind::String:
        case VarKind::Bytes: {
            const uint32_t n = Get<uint32_t>(image, at);
            // The length is checked against what is left before SetStr reads n bytes.
            if (at + n > image.size()) throw Exception("imagem de valor truncada");
            v.SetStr(image.data() + at, n, VarKind(kind & 0x7F) == VarKind::Bytes, (kind & 0x80) != 0);
            at += n;
            break;
        }
        // Every date kind was written as a day and a time. Each reads both, so `at` passes the
        // whole value, and keeps only the part its kind holds.
        case VarKind::Date: { const int32_t d = Get<int32_t>(image, at); Get<uint32_t>(image, at); v.SetDate(d); break; }
        case VarKind::Time: { Get<int32_t>(image, at); v.SetTime(Get<uint32_t>(image, at)); break; }
        case VarKind::TimeStamp: {
            const int32_t d = Get<int32_t>(image, at);
            v.SetStamp({d, Get<uint32_t>(image, at)});
            break;
        }
        case VarKind::Boolean: v.SetBool(Get<uint8_t>(image, at) != 0); break;
        // A kind byte that names none of these throws, for example when `at` does not point at the
        // start of a value.
        default: throw Exception("imagem de valor com tipo desconhecido");
    }
    return v;
}

std::string ValueText(const dbx::Variant& v) {
    using dbx::VarKind;
    switch (v.Kind()) {
        case VarKind::Null: return "null";
        case VarKind::String:
            // Text that is not UTF-8 is converted from Windows-1252 first, so every quoted value
            // is UTF-8.
            return base::QuoteShort(v.IsUtf8() ? v.StrValue() : base::Win1252ToUtf8(v.StrValue()));
        case VarKind::Bytes: {
            static const char kHex[] = "0123456789ABCDEF";
            const std::string& b = v.StrValue();
            std::string text = "0x";
            // Each byte becomes two hex digits, high nibble first, so 0x0A gives "0A". A 40-byte
            // value shows its first 32 bytes, then "(40 bytes)".
            for (size_t i = 0; i < b.size() && i < kShownBytes; ++i) {
                text += kHex[uint8_t(b[i]) >> 4];
                text += kHex[uint8_t(b[i]) & 15];
            }
            if (b.size() > kShownBytes) text += "… (" + std::to_string(b.size()) + " bytes)";
            return text;
        }
        default: return v.ToString();
    }
}

}  // namespace proof
