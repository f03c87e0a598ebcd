// A value quoted whole or cut short for a message (see ShortText.h).
#include "base/ShortText.h"

namespace base {

std::string QuoteShort(std::string_view utf8, size_t maxChars) {
    size_t chars = 0, cut = utf8.size();
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == maxChars) cut = i;
        ++chars;
    }
    if (chars <= maxChars) return "'" + std::string(utf8) + "'";
    return "'" + std::string(utf8.substr(0, cut)) + "\u2026' (" + std::to_string(chars) + " characters)";
}

}  // namespace base
