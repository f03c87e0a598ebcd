#pragma once
// The one Windows-1252 codec of the program: the 8-bit code page of the
// databases' texts and of the log file, to and from UTF-8.
#include <string>
#include <string_view>

namespace base {

// Every byte has a character: the five bytes the code page leaves undefined
// read as the C1 controls of the same number, so that bytes survive a round trip.
std::string Win1252ToUtf8(std::string_view bytes);

// False when a character cannot be held (or the text is no UTF-8); `bad` then
// gets that character's UTF-8 sequence. `out` is replaced, its capacity kept.
bool Utf8ToWin1252(std::string_view utf8, std::string& out, std::string* bad = nullptr);

// As above, with every character the code page cannot hold written as `fallback`.
std::string Utf8ToWin1252Lossy(std::string_view utf8, char fallback = '?');

// True for well-formed UTF-8.
bool IsUtf8(std::string_view s);

}  // namespace base
