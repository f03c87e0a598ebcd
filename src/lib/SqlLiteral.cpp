// Values as SQL literals for the engine's tool (see SqlLiteral.h).
#include "lib/SqlLiteral.h"

#include "base/Text.h"

#include <charconv>
#include <cmath>

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "x'";
    out.reserve(bytes.size() * 2 + 3);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    out += '\'';
    return out;
}

// A line break or other control byte inside a quoted text would be at the mercy
// of the tool's line handling; a hex literal carries it exactly.
bool HasControlBytes(const std::string& bytes) {
    for (unsigned char c : bytes)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// The exponent makes the engine read an approximate number (a double) instead of
// an exact one, and the shortest round-trip digits read back to the same bits.
std::string DoubleLiteral(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string text(buf, r.ptr);
    // "1e-01" reads as an integer mantissa; the engine takes it either way, the
    // decimal point only makes the kind plain to a reader.
    const size_t e = text.find('e');
    if (text.find('.') == std::string::npos) text.insert(e, ".0");
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

}  // namespace

std::optional<std::string> SqlLiteral(const dbx::Variant& value) {
    using dbx::VarKind;
    switch (value.Kind()) {
        case VarKind::Null: return std::string("NULL");
        case VarKind::Integer: return value.ToString();
        case VarKind::Double:
            // The engine's tool refuses a literal below about 1E-307 (out of range), so
            // the tiniest doubles, subnormal ones among them, cannot be written.
            if (!std::isfinite(value.DblValue())) return std::nullopt;
            if (value.DblValue() != 0 && std::fabs(value.DblValue()) < 1e-307) return std::nullopt;
            return DoubleLiteral(value.DblValue());
        case VarKind::String: {
            const std::string& s = value.StrValue();
            const bool hex = HasControlBytes(s);
            if ((hex ? s.size() * 2 : s.size()) > kMaxLiteralBytes) return std::nullopt;
            return hex ? Hex(s) : base::QuotedSqlText(s);
        }
        case VarKind::Bytes:
            if (value.StrValue().size() * 2 > kMaxLiteralBytes) return std::nullopt;
            return Hex(value.StrValue());
        case VarKind::Date: return "DATE '" + value.ToString() + "'";
        case VarKind::Time: return "TIME '" + value.ToString() + "'";
        case VarKind::TimeStamp: return "TIMESTAMP '" + value.ToString() + "'";
        case VarKind::Boolean: return std::string(value.BoolValue() ? "TRUE" : "FALSE");
    }
    return std::nullopt;
}

std::string SqlIdentifier(const std::string& name) {
    bool plain = !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) plain = false;
    if (plain) return name;
    return base::QuotedSqlName(name);
}
