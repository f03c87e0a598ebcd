// Texts of the databases' character sets: Windows-1252 through base's one
// codec, UTF-8 validated, every other set through iconv by its name.
#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>

#include "ods/Database.h"
#include "ods/Values.h"
#include "base/Win1252.h"

namespace ods {

namespace {
// Turns stored text of a character-set id into UTF-8, and text from one set into another.
// TextToUtf8 sends ids 0 and 53 through base's Win1252 codec, shows id 1 as hex, checks ids 3 and
// 4 as UTF-8, and hands any other id to iconv by the name IconvName gives it. ConvertText goes
// through UTF-8 and then out to the target set. Converter caches iconv descriptors per thread and
// per pair of sets, and resets each one before use. An unknown id, a converter that cannot be
// opened, or invalid bytes throw EConvertError.
const char* IconvName(unsigned id) {
    switch (id) {
        case 2: return "ASCII";
        case 3: case 4: return "UTF-8";
        case 5: return "SHIFT_JIS";
        case 6: return "EUC-JP";
        case 9: return "CP737";
        case 10: return "CP437";
        case 11: return "CP850";
        case 12: return "CP865";
        case 13: return "CP860";
        case 14: return "CP863";
        case 15: return "CP775";
        case 16: return "CP858";
        case 17: return "CP862";
        case 18: return "CP864";
        case 21: return "ISO-8859-1";
        case 22: return "ISO-8859-2";
        case 23: return "ISO-8859-3";
        case 34: return "ISO-8859-4";
        case 35: return "ISO-8859-5";
        case 36: return "ISO-8859-6";
        case 37: return "ISO-8859-7";
        case 38: return "ISO-8859-8";
        case 39: return "ISO-8859-9";
        case 40: return "ISO-8859-13";
        case 44: return "EUC-KR";
        case 45: return "CP852";
        case 46: return "CP857";
        case 47: return "CP861";
        case 48: return "CP866";
        case 49: return "CP869";
        case 51: return "CP1250";
        case 52: return "CP1251";
        case 53: return "CP1252";
        case 54: return "CP1253";
        case 55: return "CP1254";
        case 56: return "BIG5";
        case 57: return "EUC-CN";
        case 58: return "CP1255";
        case 59: return "CP1256";
        case 60: return "CP1257";
        case 63: return "KOI8-R";
        case 64: return "KOI8-U";
        case 65: return "CP1258";
        case 66: return "TIS-620";
        case 67: return "GBK";
        case 68: return "IBM943";
        case 69: return "GB18030";
        default: return nullptr;
    }
}

// Two uppercase hex digits per byte after "0x". Bytes 0x1F 0xA0 give "0x1FA0", and an empty string
// gives "0x".
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string r = "0x";
    for (unsigned char c : bytes) {
        r += kDigits[c >> 4];
        r += kDigits[c & 15];
    }
    return r;
}

// Owns one iconv descriptor and closes it when the cache drops it, at thread exit.
struct TIconv {
    iconv_t Cd;
    explicit TIconv(iconv_t cd) : Cd(cd) {}
    ~TIconv() { iconv_close(Cd); }
};

// One converter per pair of sets and thread: opening one costs more than a row.
iconv_t Converter(const char* to, const char* from) {
    // Thread-local because an iconv descriptor keeps conversion state and must not be used by two
    // threads at once.
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<TIconv>> cache;
    // The slot is created empty on first lookup. If opening fails, it stays empty and the next
    // call tries again.
    auto& slot = cache[{to, from}];
    if (!slot) {
        const iconv_t cd = iconv_open(to, from);
        if (cd == iconv_t(-1)) throw EConvertError(std::string("conjunto de caracteres sem conversão: ") + from);
        slot = std::make_unique<TIconv>(cd);
    }
    // Clears any shift state a previous conversion left, so each call starts from the initial
    // state.
    iconv(slot->Cd, nullptr, nullptr, nullptr, nullptr);
    return slot->Cd;
}

std::string Iconv(const std::string& bytes, const char* to, const char* from) {
    const iconv_t cd = Converter(to, from);
    // Room for four output bytes per input byte, plus a margin for the closing shift sequence.
    std::string out(bytes.size() * 4 + 16, '\0');
    // iconv's input parameter is a non-const char**, but the input is only read.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    // The second call writes any closing shift sequence. Failure of either call is reported as
    // invalid bytes.
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || iconv(cd, nullptr, nullptr, &o, &outLeft) == size_t(-1))
        throw EConvertError(std::string("bytes inválidos no conjunto de caracteres ") + from);
    // Trims the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return out;
}
}  // namespace

std::string TextToUtf8(const std::string& bytes, unsigned charSet) {
    switch (charSet) {
        // Id 0 is treated as Windows-1252, like 53.
        case 0: case 53: return base::Win1252ToUtf8(bytes);
        // Id 1 is never converted: its bytes are shown as hex.
        case 1: return Hex(bytes);
        case 3: case 4:
            if (!base::IsUtf8(bytes)) throw EConvertError("texto UTF-8 inválido");
            return bytes;
        default: {
            const char* name = IconvName(charSet);
            if (!name) throw EConvertError("conjunto de caracteres " + std::to_string(charSet) + " desconhecido");
            return Iconv(bytes, "UTF-8", name);
        }
    }
}

std::string ConvertText(const std::string& bytes, unsigned from, unsigned to) {
    // Text is returned unchanged when both sets are the same or when either id is 0 or 1. From 53
    // to 0, for example, no conversion takes place.
    if (from == to || from <= 1 || to <= 1) return bytes;
    const std::string utf8 = TextToUtf8(bytes, from);
    if (to == 3 || to == 4) return utf8;
    // Id 53 leaves through base's codec, not through iconv's CP1252.
    if (to == 53) return base::Utf8ToWin1252Lossy(utf8);
    const char* name = IconvName(to);
    if (!name) throw EConvertError("conjunto de caracteres " + std::to_string(to) + " desconhecido");
    return Iconv(utf8, name, "UTF-8");
}

}  // namespace ods
