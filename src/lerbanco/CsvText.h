#pragma once
// One value as a field of a CSV file (RFC 4180, UTF-8), the way LerBanco writes
// it. Plain arithmetic on the engine's encodings, with neither the reader nor
// the engine behind it: the tests format the engine's rows with these same
// functions and set them beside the reader's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csvtext {

// Every text in double quotes, inner quotes doubled; commas and line breaks
// stay as they are, inside the quotes.
std::string Text(std::string_view utf8);
// unscaled × 10^scale with exactly −scale decimals: (-5, -2) is "-0.05",
// (0, -2) "0.00". INT64 extremes included; a positive scale appends zeros.
std::string Exact(int64_t unscaled, int scale);
// The shortest decimal that reads back as the same value of the column's own
// width: a FLOAT column's value is written as a float ("0.1", not the double
// nearest to the float 0.1).
std::string Real(double value, bool single);
// Days since 1858-11-17 as "2001-02-03" (proleptic Gregorian calendar).
std::string Date(int32_t days);
// Ten-thousandths of a second since midnight as "04:05:06.7890": always four
// decimals, the engine's precision.
std::string Time(uint32_t tenThousandths);
std::string Stamp(int32_t days, uint32_t tenThousandths);
// Binary data as "0x" and two upper-case hex digits a byte; "0x" when empty.
std::string Hex(std::string_view bytes);
std::string Bool(bool value);

// The fields joined by commas, with the line end of RFC 4180 (CR LF), appended
// to `out`. A NULL is an empty field.
void AppendLine(std::string& out, const std::vector<std::string>& fields);

}  // namespace csvtext
