#pragma once
// A value quoted in a message: whole when short, otherwise its first
// characters, "…" and its full length, so that one value never floods the log.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// 'text' for at most `maxChars` characters; 'first maxChars…' (N characters) beyond.
// Counts UTF-8 characters and never cuts one in half.
std::string QuoteShort(std::string_view utf8, size_t maxChars = 100);

}  // namespace base
