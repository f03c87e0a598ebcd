// Texts of the stored character sets as UTF-8: the one Windows-1252 codec for
// NONE and WIN1252, UTF-8 checked, other sets by their iconv names, OCTETS as hex.
#include <gtest/gtest.h>

#include "ods/Database.h"

namespace {

TEST(TextToUtf8, EachSetReadsItsOwnBytes) {
    struct TCase {
        unsigned CharSet;
        std::string Bytes, Utf8;
    } cases[] = {
        {0, "a\x80\xe9", "a€é"},              // NONE: the databases' code page
        {53, "\x93x\x94", "“x”"},             // WIN1252
        {4, "padrão", "padrão"},              // UTF8
        {3, "ção", "ção"},                    // UNICODE_FSS
        {21, "\xe9\x80", "é\xc2\x80"},        // ISO8859_1: 0x80 is a control there, not the euro
        {22, "\xb9", "š"},                    // ISO8859_2
        {11, "\x87\x82", "çé"},               // DOS850
        {51, "\x8a", "Š"},                    // WIN1250
        {52, "\xc4\xe0", "Да"},               // WIN1251
        {63, "\xc4\xc1", "да"},               // KOI8R
        {2, "abc", "abc"},                    // ASCII
        {1, std::string("\x00\xff\x10", 3), "0x00FF10"},  // OCTETS is no text: its bytes in hex
    };
    for (const TCase& c : cases) EXPECT_EQ(ods::TextToUtf8(c.Bytes, c.CharSet), c.Utf8) << "character set " << c.CharSet;
}

TEST(TextToUtf8, BytesASetCannotHoldFail) {
    EXPECT_THROW(ods::TextToUtf8("\xc3", 4), EConvertError) << "a cut UTF-8 sequence";
    EXPECT_THROW(ods::TextToUtf8("\xe9", 3), EConvertError);
    EXPECT_THROW(ods::TextToUtf8("\xe9", 2), EConvertError) << "ASCII has no 0xE9";
    EXPECT_THROW(ods::TextToUtf8("a", 250), EConvertError) << "no such character set";
}

}  // namespace
