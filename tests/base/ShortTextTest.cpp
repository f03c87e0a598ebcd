// A value quoted in a message never floods the log: at most about a hundred
// characters, then "…" and the full length.
#include <gtest/gtest.h>

#include <string>

#include "base/ShortText.h"

using namespace base;

namespace {

TEST(ShortText, QuotesShortValuesWholeAndCutsLongOnes) {
    EXPECT_EQ(QuoteShort("abc"), "'abc'");
    EXPECT_EQ(QuoteShort(""), "''");
    const std::string hundred(100, 'x');
    EXPECT_EQ(QuoteShort(hundred), "'" + hundred + "'");
    EXPECT_EQ(QuoteShort(hundred + "y"), "'" + hundred + "…' (101 characters)");

    const std::string huge(40086, 'z');
    const std::string q = QuoteShort(huge);
    EXPECT_EQ(q, "'" + std::string(100, 'z') + "…' (40086 characters)");
}

TEST(ShortText, CountsCharactersNotBytesAndNeverCutsOneInHalf) {
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += "ç";  // two bytes each
    const std::string q = QuoteShort(accents, 100);
    std::string first;
    for (int i = 0; i < 100; ++i) first += "ç";
    EXPECT_EQ(q, "'" + first + "…' (150 characters)");
    EXPECT_EQ(QuoteShort("çã", 2), "'çã'");
}

}  // namespace
