#pragma once
// Values as texts and back: the parsers a field applies when it is given a
// text, and the formatters behind Variant::ToString. Plain arithmetic on
// strings, with no engine: the rules are tested on their own.
#include <cstdint>
#include <string>

#include "dbx/Variant.h"

namespace dbx {

int64_t Pow10(int n);
// Without leading and trailing white space.
std::string Trimmed(const std::string& s);

// An exact decimal text ("-12345678901234.5678", a sign, one decimal comma
// instead of the point) as an integer at `scale` (digits after the point),
// digits beyond the scale rounded half away from zero. False when the text is
// no number or its value does not fit 64 bits.
bool ParseScaled(const std::string& text, int scale, int64_t& out);
// A floating-point text, with the same decimal comma rule.
bool ParseDouble(const std::string& text, double& out);
// "YYYY-MM-DD", "DD/MM/YYYY" or "DD.MM.YYYY", a real calendar day.
bool ParseDate(const std::string& text, int32_t& out);
// "hh:mm:ss" with up to four decimals of a second (more are cut).
bool ParseTime(const std::string& text, uint32_t& out);
// A date, optionally followed by blanks or 'T' and a time; a date alone is midnight.
bool ParseTimeStamp(const std::string& text, TSQLTimeStamp& out);
// TRUE/T/1 and FALSE/F/0, in any letter case.
bool ParseBoolean(const std::string& text, bool& out);

// An integer scaled by 10^-from as one scaled by 10^-to, rounding half away
// from zero when digits are dropped; `overflow` when it no longer fits 64 bits.
int64_t Rescale(int64_t v, int from, int to, bool& overflow);

// "-12.50" for (-1250, 2); INT64_MIN included.
std::string ScaledText(int64_t v, int scale);
// The shortest text that reads back to the same double.
std::string DoubleText(double d);
// "YYYY-MM-DD".
std::string DateText(int32_t d);
// "hh:mm:ss", with ".ffff" when the fraction is not zero.
std::string TimeText(uint32_t t);

}  // namespace dbx
