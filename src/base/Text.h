#pragma once
// Small text helpers shared by every layer: names compared and written in the
// engine's letter case (ASCII only, as its identifiers are), and texts and
// names quoted for SQL.
#include <string>
#include <string_view>

namespace base {

// Equal without regard to ASCII letter case.
bool SameText(std::string_view a, std::string_view b);
// ASCII letters in upper case, other bytes as they are.
std::string UpperCase(std::string_view s);

// 'text' with inner quotes doubled: a string literal, bytes unchanged.
std::string QuotedSqlText(std::string_view s);
// "name" with inner double quotes doubled: a delimited identifier.
std::string QuotedSqlName(std::string_view s);

}  // namespace base
