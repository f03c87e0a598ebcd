// Texts between the program and a column, and a value as a message quotes it (see ColumnText.h).
#include "dbx/ColumnText.h"

#include <cstdio>

#include "base/ShortText.h"
#include "base/Win1252.h"
#include "dbx/Engine.h"
#include "base/Misc.h"

namespace dbx {

std::string QuotedValue(const Variant& v) {
    if (v.Kind() == VarKind::String || v.Kind() == VarKind::Bytes)
        return base::QuoteShort(v.IsUtf8() ? v.StrValue() : ToUtf8(v.StrValue()));
    return base::QuoteShort(v.ToString());
}

// Text in UTF-8 bound for a Windows-1252 column is converted into scratch and fails on a character
// outside that code page. Windows-1252 text for a UTF-8 column is widened into scratch. Anything
// else, already matching or not a string, is pointed at as it stands, so bytes must not outlive v
// or scratch.
bool TextForColumn(const TColumnInfo& c, const Variant& v, const std::string*& bytes, std::string& scratch,
                   std::string& bad) {
    const bool toUtf8 = HoldsUtf8(c);
    if (v.Kind() == VarKind::String && v.IsUtf8() && !toUtf8) {
        if (!base::Utf8ToWin1252(v.StrValue(), scratch, &bad)) return false;
        bytes = &scratch;
    } else if (v.Kind() == VarKind::String && !v.IsUtf8() && toUtf8) {
        scratch = base::Win1252ToUtf8(v.StrValue());
        bytes = &scratch;
    } else {
        bytes = &v.StrValue();
    }
    return true;
}

// The character also by its number, which survives the log file's code page.
void FailNotInCodePage(const std::string& field, const Variant& v, const std::string& bad) {
    char32_t cp = 0;
    const unsigned char lead = bad.empty() ? 0 : static_cast<unsigned char>(bad[0]);
    // The lead byte gives the count of continuation bytes. For bytes C4 80, lead 0xC4 is below
    // 0xE0, so more is 1, cp starts at 0xC4 & 0x1F = 4, then (4 << 6) | 0 = 0x100, printed
    // "U+0100". When bad's length does not match, cp stays 0.
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (static_cast<int>(bad.size()) == more + 1) {
        cp = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bad[static_cast<size_t>(k)]) & 0x3F);
    }
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
    throw EConvertError("Value " + QuotedValue(v) + " holds a character (" + bad + ", " + number +
                        ") that the character set WIN1252 of field '" + field + "' cannot hold");
}

}  // namespace dbx
