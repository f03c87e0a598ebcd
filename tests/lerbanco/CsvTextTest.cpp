// LerBanco's CSV fields and its reading of table names, without files: the
// scale of exact numbers, negatives between -1 and 0, INT64 extremes, floats
// that read back the same, calendar and clock extremes, quoting, hex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "lerbanco/CsvText.h"
#include "lerbanco/TableName.h"

namespace {

// Each case is the integer as stored plus a power-of-ten scale, and the value is unscaled ×
// 10^scale. So {-5, -2} is -0.05 and {7, 2} is 700.
struct ExactCase {
    int64_t unscaled;
    int scale;
    const char* expected;
};

TEST(CsvText, ExactNumbersKeepTheirScale) {
    // Negatives between -1 and 0 must keep their sign even though the integer part is 0. The
    // INT64_MIN cases have a magnitude that no positive int64 holds, and at scale -19 all 19
    // digits fall after the point, giving "-0.". A positive scale appends zeros and writes no
    // point.
    const ExactCase cases[] = {
        {-1998765433, -2, "-19987654.33"},
        {0, -2, "0.00"},
        {-5, -2, "-0.05"},
        {-1, -4, "-0.0001"},
        {-99, -2, "-0.99"},
        {-100, -2, "-1.00"},
        {5, -1, "0.5"},
        {123, 0, "123"},
        {-123, 0, "-123"},
        {0, 0, "0"},
        {INT64_MAX, 0, "9223372036854775807"},
        {INT64_MIN, 0, "-9223372036854775808"},
        {INT64_MAX, -4, "922337203685477.5807"},
        {INT64_MIN, -4, "-922337203685477.5808"},
        {INT64_MIN, -18, "-9.223372036854775808"},
        {INT64_MIN, -19, "-0.9223372036854775808"},
        {1, -18, "0.000000000000000001"},
        {-32768, -1, "-3276.8"},
        {7, 2, "700"},
    };
    // The message names a failing case as unscaled and exponent, for example "-5e-2".
    for (const ExactCase& c : cases) EXPECT_EQ(csvtext::Exact(c.unscaled, c.scale), c.expected) << c.unscaled << "e" << c.scale;
}

TEST(CsvText, FloatsAreTheShortestTextThatReadsBackTheSame) {
    // With single set, the value is a float widened to double. It must get the shortest text that
    // reads back as that float, not as the double.
    struct Case {
        double value;
        bool single;
        const char* expected;
    };
    // Values past the plain range switch to exponent form, as 1e+308 and 5e-324 show. Ordinary
    // values such as 123456789.125 stay in plain digits.
    const Case cases[] = {
        {0.1, false, "0.1"},
        {0.1 + 0.2, false, "0.30000000000000004"},
        {static_cast<float>(0.1), true, "0.1"},  // the float itself, not the double nearest to it
        {static_cast<float>(0.1), false, "0.10000000149011612"},
        {-2.5, false, "-2.5"},
        {0, false, "0"},
        {1e308, false, "1e+308"},
        {std::numeric_limits<double>::max(), false, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), false, "5e-324"},
        {std::numeric_limits<float>::max(), true, "3.4028235e+38"},
        {123456789.125, false, "123456789.125"},
        {-19987654.33, false, "-19987654.33"},
    };
    for (const Case& c : cases) EXPECT_EQ(csvtext::Real(c.value, c.single), c.expected) << c.expected;
    // Whatever the value, the text reads back to it.
    for (double d : {1.0 / 3, M_PI, -1e-300, 6.02214076e23, 0.07, 1234567.891})
        EXPECT_EQ(std::stod(csvtext::Real(d, false)), d) << csvtext::Real(d, false);
}

TEST(CsvText, DatesAndTimesOverTheEngineRange) {
    // The day is counted from 1858-11-17 as day 0, and may be negative.
    struct Case {
        int32_t days;
        // The time counts ten-thousandths of a second since midnight. A day is therefore 864000000
        // units, and the last unit of a day is 863999999.
        uint32_t time;
        const char* date;
        const char* stamp;
    };
    // The range runs from day -678575 (0001-01-01) to day 2973483 (9999-12-31). The 2001-02-03
    // time traces as 4×36000000 + 5×600000 + 6×10000 + 7890 = 147067890.
    const Case cases[] = {
        {0, 0, "1858-11-17", "1858-11-17 00:00:00.0000"},
        {-1, 864000000 - 1, "1858-11-16", "1858-11-16 23:59:59.9999"},
        {58850, 1, "2020-01-02", "2020-01-02 00:00:00.0001"},
        {-678575, 0, "0001-01-01", "0001-01-01 00:00:00.0000"},
        {2973483, 863999999, "9999-12-31", "9999-12-31 23:59:59.9999"},
        {51943, 147067890, "2001-02-03", "2001-02-03 04:05:06.7890"},
        {51603, 0, "2000-02-29", "2000-02-29 00:00:00.0000"},  // a leap day of a century
        {15079, 0, "1900-03-01", "1900-03-01 00:00:00.0000"},  // 1900 had no leap day
    };
    // Stamp must agree with Date for the day part and with Time for the clock part.
    for (const Case& c : cases) {
        EXPECT_EQ(csvtext::Date(c.days), c.date) << c.days;
        EXPECT_EQ(csvtext::Stamp(c.days, c.time), c.stamp) << c.days;
    }
    EXPECT_EQ(csvtext::Time(0), "00:00:00.0000");
    EXPECT_EQ(csvtext::Time(147067890), "04:05:06.7890");
    EXPECT_EQ(csvtext::Time(863999999), "23:59:59.9999");
    // 10000 units are exactly one second, because the four fraction digits count the units below a
    // second.
    EXPECT_EQ(csvtext::Time(10000), "00:00:01.0000");
}

TEST(CsvText, TextsAreAlwaysQuotedAndBytesAreHex) {
    // Even an empty text is quoted, which tells it apart from NULL, written as an empty field (see
    // AppendLine below).
    EXPECT_EQ(csvtext::Text(""), "\"\"");
    EXPECT_EQ(csvtext::Text("a"), "\"a\"");
    // Inner quotes are doubled. Commas, CR and LF stay inside the quotes as they are, and trailing
    // spaces are not trimmed.
    EXPECT_EQ(csvtext::Text("diz \"oi\""), "\"diz \"\"oi\"\"\"");
    EXPECT_EQ(csvtext::Text("\""), "\"\"\"\"");
    EXPECT_EQ(csvtext::Text("a,b"), "\"a,b\"");
    EXPECT_EQ(csvtext::Text("um\r\ndois\n"), "\"um\r\ndois\n\"");
    EXPECT_EQ(csvtext::Text("ação  "), "\"ação  \"");
    EXPECT_EQ(csvtext::Hex(""), "0x");
    // The length argument keeps the NUL byte in the string. Each byte becomes two uppercase hex
    // digits after "0x", and no bytes gives "0x" alone.
    EXPECT_EQ(csvtext::Hex(std::string("\x00\x01\x7f\x80\xab\xff", 6)), "0x00017F80ABFF");
    EXPECT_EQ(csvtext::Bool(true), "true");
    EXPECT_EQ(csvtext::Bool(false), "false");
}

TEST(CsvText, LinesEndInCrLfAndNullIsAnEmptyField) {
    std::string out;
    // Fields are joined by commas, and each line ends in CRLF. A NULL field "" writes nothing,
    // while an empty text writes two quotes, so a line of one NULL field is just the CRLF.
    csvtext::AppendLine(out, {"1", "", csvtext::Text("")});
    csvtext::AppendLine(out, {""});
    EXPECT_EQ(out, "1,,\"\"\r\n\r\n");
}

TEST(TableName, ReadAsTheEngineReadsAnIdentifier) {
    struct Case {
        const char* arg;
        std::optional<std::string> stored;
    };
    // Unquoted names are upper-cased and lose trailing spaces. Quoted names keep their case, lose
    // the outer quotes and any trailing spaces inside them, and turn doubled quotes into one. An
    // unclosed quote, a lone inner quote, an empty quoted name or an empty argument gives no name.
    const Case cases[] = {
        {"clientes", "CLIENTES"},
        {"Clientes", "CLIENTES"},
        {"CLIENTES", "CLIENTES"},
        {"tab_1$", "TAB_1$"},
        {"clientes  ", "CLIENTES"},
        {"\"Clientes\"", "Clientes"},
        {"\"clientes\"", "clientes"},
        {"\"Diz \"\"oi\"\"\"", "Diz \"oi\""},
        {"\"a b\"", "a b"},
        {"\"Ação\"", "Ação"},
        {"\"x  \"", "x"},
        {"ação", "AçãO"},  // only ASCII letters change case, as in the engine's identifiers
        {"\"Clientes", std::nullopt},
        {"\"Cli\"entes\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"", std::nullopt},
        {"\"", std::nullopt},
    };
    // The optionals compare equal only when both are empty or both hold the same text.
    for (const Case& c : cases) EXPECT_EQ(lerbanco::StoredTableName(c.arg), c.stored) << c.arg;
}

}  // namespace
