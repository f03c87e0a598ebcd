// CSV fields of the engine's values.
#include "lerbanco/CsvText.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace csvtext {

// Every field is quoted, with each inner quote doubled, so a"b becomes "a""b".
std::string Text(std::string_view utf8) {
    std::string r;
    r.reserve(utf8.size() + 2);
    r += '"';
    for (char c : utf8) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

std::string Exact(int64_t unscaled, int scale) {
    // The magnitude in unsigned arithmetic: INT64_MIN has no positive twin.
    const bool negative = unscaled < 0;
    // ~x+1 is two's complement negation in unsigned arithmetic, so INT64_MIN gives
    // 9223372036854775808.
    const uint64_t magnitude = negative ? ~static_cast<uint64_t>(unscaled) + 1 : static_cast<uint64_t>(unscaled);
    std::string digits = std::to_string(magnitude);
    // Here a positive scale multiplies by powers of ten and a negative scale gives decimals, the
    // reverse of Variant's scale. So (7, 3) gives "7000", (-1250, -2) gives "-12.50" and (5, -2)
    // gives "0.05".
    if (scale > 0) {
        // Zero stays "0" rather than becoming "0000".
        if (magnitude != 0) digits.append(static_cast<size_t>(scale), '0');
    } else if (scale < 0) {
        const size_t decimals = static_cast<size_t>(-scale);
        if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, 1, '.');
    }
    return negative ? "-" + digits : digits;
}

std::string Real(double value, bool single) {
    char buf[64];
    // A single-precision value is printed as a float so that its shortest form is used: 0.1f gives
    // "0.1" rather than the longer digits of the same value as a double.
    const std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value))
                                          : std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

namespace {
// Civil date of a day count since 1970-01-01 (H. Hinnant's algorithm), valid
// far beyond the engine's years 1 to 9999.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

// 1858-11-17 counted from 1970-01-01.
constexpr int64_t kEngineEpoch = -40587;
}  // namespace

std::string Date(int32_t days) {
    int64_t y = 0;
    unsigned m = 0, d = 0;
    // Day 0 shifts to -40587 days from 1970, which decodes to 1858-11-17.
    CivilFromDays(static_cast<int64_t>(days) + kEngineEpoch, y, m, d);
    char buf[40];
    // A negative year is printed as a minus sign before its zero-padded magnitude.
    std::snprintf(buf, sizeof buf, "%s%04lld-%02u-%02u", y < 0 ? "-" : "", static_cast<long long>(y < 0 ? -y : y), m,
                  d);
    return buf;
}

std::string Time(uint32_t t) {
    char buf[40];
    // The fields come from ten-thousandths: 36000000 per hour, 600000 per minute and 10000 per
    // second. The fraction is always written, unlike in TimeText, so 452965000 gives
    // "12:34:56.5000".
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%04u", t / 36000000u, t / 600000u % 60u, t / 10000u % 60u,
                  t % 10000u);
    return buf;
}

std::string Stamp(int32_t days, uint32_t t) { return Date(days) + " " + Time(t); }

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string r = "0x";
    r.reserve(2 + 2 * bytes.size());
    for (unsigned char c : bytes) {
        // The high nibble comes first, in upper-case hex, so a byte 0x1F gives "1F". An empty
        // input gives just "0x".
        r += kDigits[c >> 4];
        r += kDigits[c & 15];
    }
    return r;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

void AppendLine(std::string& out, const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        // Fields are joined unchanged, so quoting is left to the formatters above. Each line ends
        // in CRLF, and an empty list gives a bare line end.
        if (i) out += ',';
        out += fields[i];
    }
    out += "\r\n";
}

}  // namespace csvtext
