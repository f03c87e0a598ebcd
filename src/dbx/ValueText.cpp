// Parsers and formatters of values as texts (see ValueText.h).
#include "dbx/ValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace dbx {

namespace {
// People type the decimal separator as a comma: a text with one comma and no
// point reads with the comma as the point. Anything else with a comma (a
// thousands separator, two commas) stays no number: guessing would change values.
std::string WithDecimalPoint(const std::string& text) {
    // For example, " 1,5 " becomes "1.5", while "1,000.5" and "1,2,3" keep their commas and fail
    // in the parser.
    std::string s = Trimmed(text);
    const size_t comma = s.find(',');
    if (comma != std::string::npos && s.find(',', comma + 1) == std::string::npos && s.find('.') == std::string::npos)
        s[comma] = '.';
    return s;
}

bool AtEnd(const std::string& s, size_t pos) {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    return pos == s.size();
}

bool DateAt(const std::string& s, size_t& pos, int32_t& out) {
    int a = 0, b = 0, c = 0;
    char s1 = 0, s2 = 0;
    int n = 0;
    // Both separators must be the same character, and n records how far the match reached so pos
    // can move past the date.
    if (std::sscanf(s.c_str() + pos, "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) != 5 || s1 != s2) return false;
    int y, m, d;
    // A dash means year first, and a slash or point means day first, so "05/03/2024" is 5 March.
    if (s1 == '-') { y = a; m = b; d = c; }
    else if (s1 == '/' || s1 == '.') { d = a; m = b; y = c; }
    else return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    int yy, mm, dd;
    out = EncodeDate(y, m, d);
    // Encoding the date and decoding it back rejects days the month lacks: 2023-02-30 encodes as 2
    // March and decodes to a different day.
    DecodeDate(out, yy, mm, dd);
    if (yy != y || mm != m || dd != d) return false;
    pos += static_cast<size_t>(n);
    return true;
}

bool TimeAt(const std::string& s, size_t& pos, uint32_t& out) {
    int h = 0, m = 0, sec = 0, n = 0;
    if (std::sscanf(s.c_str() + pos, "%d:%d:%d%n", &h, &m, &sec, &n) != 3) return false;
    pos += static_cast<size_t>(n);
    int frac = 0, places = 0;
    // Only the first four fractional digits count, and shorter fractions are padded: ".5" gives
    // 5000 ten-thousandths and ".123456" gives 1234.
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
}  // namespace

// An n of zero or less gives 1.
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
        // A second point is not taken here, so it falls through to the digit test and makes the
        // text no number.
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
        // Stopping at ten times INT64_MAX keeps the 128-bit accumulator far from its own limit;
        // the exact 64-bit range check comes after scaling.
        if (v > static_cast<__int128>(INT64_MAX) * 10) return false;
    }
    if (digits == 0) return false;
    // For example, "12,345" at scale 2 keeps 1234, and its 5 sets roundUp, giving 1235. "7" at
    // scale 2 gets two zeros and gives 700.
    int kept = point ? std::min(decimals, scale) : 0;
    for (; kept < scale; ++kept) v *= 10;
    // Rounding is applied to the magnitude before the sign is, which is what makes it half away
    // from zero: "-0.125" at scale 2 gives -13.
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
    // std::from_chars takes no leading plus sign, so one is skipped here, and the whole rest of
    // the text must be consumed.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDate(const std::string& text, int32_t& out) {
    const std::string s = Trimmed(text);
    size_t pos = 0;
    return DateAt(s, pos, out) && AtEnd(s, pos);
}

bool ParseTime(const std::string& text, uint32_t& out) {
    const std::string s = Trimmed(text);
    size_t pos = 0;
    return TimeAt(s, pos, out) && AtEnd(s, pos);
}

bool ParseTimeStamp(const std::string& text, TSQLTimeStamp& out) {
    const std::string s = Trimmed(text);
    size_t pos = 0;
    TSQLTimeStamp ts;
    bool ok = DateAt(s, pos, ts.date);
    if (ok && !AtEnd(s, pos)) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) ++pos;
        ok = TimeAt(s, pos, ts.time);
    }
    // out is written only on success, so it keeps its old value on failure.
    if (!ok || !AtEnd(s, pos)) return false;
    out = ts;
    return true;
}

bool ParseBoolean(const std::string& text, bool& out) {
    std::string s = Trimmed(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s == "TRUE" || s == "T" || s == "1") out = true;
    else if (s == "FALSE" || s == "F" || s == "0") out = false;
    else return false;
    return true;
}

int64_t Rescale(int64_t v, int from, int to, bool& overflow) {
    overflow = false;
    if (from == to) return v;
    if (to > from) {
        // Scaling up is done in 128 bits so the overflow can be seen: 1 from scale 0 to 2 gives
        // 100.
        __int128 r = static_cast<__int128>(v) * Pow10(to - from);
        if (r > INT64_MAX || r < INT64_MIN) { overflow = true; return 0; }
        return static_cast<int64_t>(r);
    }
    const int64_t p = Pow10(from - to);
    int64_t q = v / p, rem = v % p;
    // Truncating division leaves rem with the sign of v, so ties round away from zero both ways:
    // 1250 from scale 2 to 0 gives 13, and -1250 gives -13.
    if (rem * 2 >= p) ++q;
    else if (rem * 2 <= -p) --q;
    return q;
}

std::string ScaledText(int64_t v, int scale) {
    const bool neg = v < 0;
    // Work on the magnitude as unsigned so INT64_MIN has one too.
    uint64_t mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(mag);
    if (scale > 0) {
        // A value with no more digits than the scale is padded to one leading zero: (5, 2) becomes
        // "005" and then "0.05".
        if (digits.size() <= static_cast<size_t>(scale))
            digits.insert(0, static_cast<size_t>(scale) - digits.size() + 1, '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    }
    return neg ? "-" + digits : digits;
}

std::string DoubleText(double d) {
    char buf[64];
    // With no format and no precision, to_chars writes the shortest text that reads back to the
    // same double.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string DateText(int32_t d) {
    int y, m, dd;
    DecodeDate(d, y, m, dd);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, dd);
    return buf;
}

std::string TimeText(uint32_t t) {
    // For example, 452965000 splits into 45296 seconds and a fraction of 5000, printed as
    // "12:34:56.5000".
    const unsigned frac = t % 10000, secs = t / 10000;
    char buf[32];
    if (frac)
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%04u", secs / 3600, secs / 60 % 60, secs % 60, frac);
    else
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

}  // namespace dbx
