// The Windows-1252 codec: its table of the 32 codes that differ from Latin-1, and UTF-8 both ways.
#include "base/Win1252.h"

namespace base {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t CodePoint(unsigned char c) {
    if (c < 0x80 || c >= 0xA0) return c;
    return kHigh[c - 0x80] ? kHigh[c - 0x80] : c;
}

// The byte of a code point, or -1 when the code page has none.
int ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return 0x80 + i;
        if (kHigh[i] == 0 && c == char32_t(0x80 + i)) return static_cast<int>(c);
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one UTF-8 sequence at s[i]; its length in `n`, 0 when malformed.
char32_t Decode(std::string_view s, size_t i, size_t& n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        n = 0;
        return 0;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) {
            n = 0;
            return 0;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    return cp;
}

}  // namespace

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) AppendUtf8(out, CodePoint(static_cast<unsigned char>(ch)));
    return out;
}

bool Utf8ToWin1252(std::string_view utf8, std::string& out, std::string* bad) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {  // most texts are mostly ASCII
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t n;
        const char32_t cp = Decode(utf8, i, n);
        const int b = n ? ByteOf(cp) : -1;
        if (b < 0) {
            if (bad) *bad = std::string(utf8.substr(i, n ? n : 1));
            return false;
        }
        out += static_cast<char>(b);
        i += n;
    }
    return true;
}

std::string Utf8ToWin1252Lossy(std::string_view utf8, char fallback) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t n;
        const char32_t cp = Decode(utf8, i, n);
        const int b = n ? ByteOf(cp) : -1;
        out += b < 0 ? fallback : static_cast<char>(b);
        i += n ? n : 1;
    }
    return out;
}

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n;
        Decode(s, i, n);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace base
