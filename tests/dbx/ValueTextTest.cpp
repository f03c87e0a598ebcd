// Values as texts and back, without a database: numbers with sign, scale and
// decimal comma up to the exact limits of 64 bits, calendar dates, times and
// timestamps, booleans, and texts between UTF-8 and a WIN1252 column.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dbx/ColumnText.h"
#include "dbx/ValueText.h"

using namespace dbx;

namespace {

// Runs a table of {text, expected} cases through a parser; an empty expected
// value means the text must be refused. `start` is what the result holds before.
template <class T, class Case, size_t N, class Parse>
void ExpectParsed(const Case (&cases)[N], Parse parse, T start = T{}) {
    // Each case starts from the same `start` value, so a parser that returns true but leaves the
    // result untouched can only pass when `start` happens to equal the expected value.
    for (const Case& c : cases) {
        T got = start;
        const bool ok = parse(c.text, got);
        // ASSERT ends the table at the first case whose acceptance is wrong, and streaming the
        // text names that case in the failure.
        ASSERT_EQ(ok, c.expected.has_value()) << c.text;
        if (ok) EXPECT_EQ(got, *c.expected) << c.text;
    }
}

// One case of ParseScaled: the text, the number of decimal digits kept, and the integer of scaled
// units, so "-12,5" at scale 2 is -1250.
struct ScaledCase {
    const char* text;
    int scale;
    std::optional<int64_t> expected;  // nullopt: no number, or does not fit
};

// At scale 4, "922337203685477.5807" is 9223372036854775807 units, exactly INT64_MAX, and one unit
// more is refused; "7.125" at scale 2 is 712.5 units and rounds away from zero to 713.
const ScaledCase kScaled[] = {
    {"123", 0, 123},
    {"  42  ", 0, 42},
    {"+7", 0, 7},
    {"-12,5", 2, -1250},                 // decimal comma
    {"12.", 2, 1200},
    {".5", 1, 5},
    {"7.125", 2, 713},                   // half away from zero
    {"-7.125", 2, -713},
    {"7.1249", 2, 712},
    {"1.5", 0, 2},
    {"9223372036854775807", 0, INT64_MAX},
    {"9223372036854775808", 0, std::nullopt},
    {"-9223372036854775808", 0, INT64_MIN},
    {"-9223372036854775809", 0, std::nullopt},
    {"922337203685477.5807", 4, INT64_MAX},
    {"922337203685477.5808", 4, std::nullopt},
    {"-922337203685477.5808", 4, INT64_MIN},
    {"9223372036854775807.5", 0, std::nullopt},  // rounding up passes the limit
    {"99999999999999999999999", 0, std::nullopt},
    {"1,234.5", 2, std::nullopt},        // a thousands separator is not guessed
    {"1,2,3", 0, std::nullopt},
    {"1.2.3", 0, std::nullopt},
    {"12a", 0, std::nullopt},
    {"", 0, std::nullopt},
    {"-", 0, std::nullopt},
    {".", 2, std::nullopt},
};

TEST(ValueText, ExactNumbers) {
    for (const ScaledCase& c : kScaled) {
        SCOPED_TRACE(std::string("'") + c.text + "' at scale " + std::to_string(c.scale));
        // The table never expects -99, so an accepted text must really write v.
        int64_t v = -99;
        const bool ok = ParseScaled(c.text, c.scale, v);
        ASSERT_EQ(ok, c.expected.has_value());
        if (ok) EXPECT_EQ(v, *c.expected);
    }
}

// ScaledText pads to exactly `scale` decimals ("0.005", "0.00") and keeps the sign below one unit
// ("-0.005"); parsing that text at the same scale must give back the value, INT64_MIN included.
TEST(ValueText, ExactNumbersReadBackFromTheirText) {
    const struct { int64_t v; int scale; const char* text; } cases[] = {
        {-1250, 2, "-12.50"}, {5, 3, "0.005"}, {-5, 3, "-0.005"}, {7, 0, "7"}, {0, 2, "0.00"},
        {INT64_MIN, 4, "-922337203685477.5808"}, {INT64_MAX, 0, "9223372036854775807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaledText(c.v, c.scale), c.text);
        int64_t back = 0;
        ASSERT_TRUE(ParseScaled(c.text, c.scale, back)) << c.text;
        EXPECT_EQ(back, c.v) << c.text;
    }
}

// Dropping digits rounds half away from zero: 12350 from scale 4 to 2 is 123.50, giving 124, and
// -12350 gives -124. Raising the scale multiplies by ten per digit, so INT64_MAX / 10 + 1 and
// INT64_MIN both overflow at one digit more.
TEST(ValueText, Rescaling) {
    const struct { int64_t v; int from, to; int64_t expected; bool overflow; } cases[] = {
        {12345, 4, 2, 123, false}, {12350, 4, 2, 124, false}, {-12350, 4, 2, -124, false},
        {-12349, 4, 2, -123, false}, {15, 1, 0, 2, false}, {12, 0, 3, 12000, false},
        {INT64_MAX / 10 + 1, 0, 1, 0, true}, {INT64_MIN, 0, 1, 0, true},
    };
    for (const auto& c : cases) {
        bool overflow = false;
        const int64_t r = Rescale(c.v, c.from, c.to, overflow);
        EXPECT_EQ(overflow, c.overflow) << c.v;
        // After an overflow the result is not checked.
        if (!c.overflow) EXPECT_EQ(r, c.expected) << c.v;
    }
}

// ParseDouble takes a comma as the decimal point, skips surrounding blanks and refuses "1e400",
// which lies outside the range of double.
TEST(ValueText, FloatingPoint) {
    const struct { const char* text; std::optional<double> expected; } cases[] = {
        {"1,5", 1.5}, {"-2.5e3", -2500}, {"+3", 3}, {" 0.1 ", 0.1},
        {"1e400", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
    };
    ExpectParsed<double>(cases, ParseDouble);
    EXPECT_EQ(DoubleText(0.1), "0.1");
    EXPECT_EQ(DoubleText(-2500), "-2500");
}

// Day numbers count from 1858-11-17, which is day 0; the day before is -1. Dashes go year first,
// slashes and dots day first; mixed separators, a slash with year first, an impossible day or
// trailing text are refused.
TEST(ValueText, Dates) {
    const int32_t leapDay = EncodeDate(2024, 2, 29);
    const struct { const char* text; std::optional<int32_t> expected; } cases[] = {
        {"2024-02-29", leapDay}, {"29/02/2024", leapDay}, {"29.02.2024", leapDay}, {" 2024-02-29 ", leapDay},
        {"1858-11-17", 0}, {"1858-11-16", -1},
        {"2023-02-29", std::nullopt}, {"2024-04-31", std::nullopt}, {"2024-13-01", std::nullopt},
        {"2024/02/01", std::nullopt}, {"2024-02/01", std::nullopt}, {"2024-02-01x", std::nullopt},
        {"", std::nullopt},
    };
    ExpectParsed<int32_t>(cases, ParseDate);
    EXPECT_EQ(DateText(leapDay), "2024-02-29");
    EXPECT_EQ(DateText(0), "1858-11-17");
}

// The fraction is in ten-thousandths of a second: ".5" is 5000, and a fifth digit is dropped, not
// rounded, so ".12345" gives 1234. Hours run 0 to 23, seconds are required and no am/pm suffix is
// read.
TEST(ValueText, TimesAndTimestamps) {
    const struct { const char* text; std::optional<uint32_t> expected; } times[] = {
        {"23:59:59.9999", EncodeTime(23, 59, 59, 9999)}, {"12:30:00.12345", EncodeTime(12, 30, 0, 1234)},
        {"00:00:00", 0}, {"12:30:00.5", EncodeTime(12, 30, 0, 5000)},
        {"24:00:00", std::nullopt}, {"12:60:00", std::nullopt}, {"12:30", std::nullopt}, {"12:30:00 pm", std::nullopt},
    };
    ExpectParsed<uint32_t>(times, ParseTime);
    // TimeText writes four fraction digits when there is a fraction and none when it is zero.
    EXPECT_EQ(TimeText(EncodeTime(1, 2, 3, 40)), "01:02:03.0040");
    EXPECT_EQ(TimeText(EncodeTime(1, 2, 3)), "01:02:03");

    // A timestamp takes a space, two spaces or "T" between date and time, and a date alone means
    // midnight; an invalid half or trailing text refuses the whole.
    const int32_t day = EncodeDate(2024, 2, 29);
    const struct { const char* text; std::optional<TSQLTimeStamp> expected; } stamps[] = {
        {"2024-02-29 13:45:00", TSQLTimeStamp{day, EncodeTime(13, 45, 0)}},
        {"2024-02-29T13:45:00.5", TSQLTimeStamp{day, EncodeTime(13, 45, 0, 5000)}},
        {"29/02/2024  08:00:01", TSQLTimeStamp{day, EncodeTime(8, 0, 1)}},
        {"2024-02-29", TSQLTimeStamp{day, 0}},
        {"2024-02-29 25:00:00", std::nullopt}, {"2024-02-30 10:00:00", std::nullopt},
        {"2024-02-29 10:00:00 x", std::nullopt},
    };
    ExpectParsed<TSQLTimeStamp>(stamps, ParseTimeStamp);
    // The Variant's text of a timestamp keeps all four fraction digits, "5000" for half a second.
    EXPECT_EQ(Variant::Stamp({day, EncodeTime(13, 45, 0, 5000)}).ToString(), "2024-02-29 13:45:00.5000");
}

TEST(ValueText, Booleans) {
    const struct { const char* text; std::optional<bool> expected; } cases[] = {
        {"true", true}, {"T", true}, {"1", true}, {" t ", true},
        {"FALSE", false}, {"f", false}, {"0", false},
        {"yes", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt},
    };
    // Run from false and then from true, so each accepted text must set the result itself rather
    // than leave the start in place.
    ExpectParsed<bool>(cases, ParseBoolean, false);
    ExpectParsed<bool>(cases, ParseBoolean, true);
}

// A text column of the engine's WIN1252 set holds the 8-bit bytes; one of its
// UTF-8 set holds UTF-8: a text goes in either and reads back the same.
TEST(ValueText, TextsBetweenUtf8AndAWin1252Column) {
    // The two columns differ only in CharSet.
    TColumnInfo win1252, utf8;
    win1252.SqlType = utf8.SqlType = 448;  // the engine's VARCHAR
    win1252.CharSet = 53;
    utf8.CharSet = 4;
    std::string scratch, bad;
    const std::string* bytes = nullptr;

    // A Utf8 variant marks its text as UTF-8, while a Str variant holds its bytes as they are;
    // TextForColumn points `bytes` at the column's bytes for the value.
    const Variant typed = Variant::Utf8("A\xC3\xA7\xC3\xA3o \xE2\x82\xAC");  // "Ação €"
    ASSERT_TRUE(TextForColumn(win1252, typed, bytes, scratch, bad));
    EXPECT_EQ(*bytes, "A\xE7\xE3o \x80");
    const Variant stored = Variant::Str(*bytes);
    ASSERT_TRUE(TextForColumn(utf8, stored, bytes, scratch, bad));
    EXPECT_EQ(*bytes, typed.StrValue());

    // Already in the column's own bytes: passed through untouched.
    ASSERT_TRUE(TextForColumn(win1252, stored, bytes, scratch, bad));
    // Pointer equality: no conversion was made, and `bytes` points at the variant's own string.
    EXPECT_EQ(bytes, &stored.StrValue());

    // A character the column's set cannot hold refuses the value, and `bad` receives that
    // character's UTF-8 bytes.
    EXPECT_FALSE(TextForColumn(win1252, Variant::Utf8("Erd\xC5\x91s"), bytes, scratch, bad));  // "Erdős"
    EXPECT_EQ(bad, "\xC5\x91");
    // QuotedValue of the stored 8-bit bytes gives the UTF-8 text in single quotes.
    EXPECT_EQ(QuotedValue(stored), "'A\xC3\xA7\xC3\xA3o \xE2\x82\xAC'");
}

}  // namespace
