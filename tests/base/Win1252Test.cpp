// The one Windows-1252 codec: every byte survives the round trip through
// UTF-8, and a character the code page cannot hold is found, never guessed.
#include <gtest/gtest.h>

#include <string>

#include "base/Win1252.h"

using namespace base;

namespace {

// Byte 0 is included: the one-byte string keeps its length, so it must convert too.
TEST(Win1252, EveryByteReadsAsOneCharacterAndComesBack) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Win1252ToUtf8(byte);
        EXPECT_TRUE(IsUtf8(utf8)) << b;
        std::string back;
        ASSERT_TRUE(Utf8ToWin1252(utf8, back)) << b;
        EXPECT_EQ(back, byte) << b;
    }
}

// In the second case the literal is split after "\x93" because a hex escape swallows following hex
// digits, and "\x93aspas" would read the 'a' as part of the escape.
TEST(Win1252, KnownLettersBothWays) {
    const struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"ação", "a\xE7\xE3o"},
        {"€ … “aspas” – —", "\x80 \x85 \x93" "aspas\x94 \x96 \x97"},
        {"Š š Ž ž Œ œ Ÿ ƒ ™", "\x8A \x9A \x8E \x9E \x8C \x9C \x9F \x83 \x99"},
        {"ÿ þ ß", "\xFF \xFE \xDF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Win1252ToUtf8(c.bytes), c.utf8);
        std::string out;
        EXPECT_TRUE(Utf8ToWin1252(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.bytes) << c.utf8;
    }
}

// bad receives the first offending character whole. A four-byte emoji comes back as all four
// bytes, and a cut lead byte or a stray byte comes back as that one byte.
TEST(Win1252, ACharacterOutsideTheCodePageIsFoundNotReplaced) {
    const struct {
        const char* utf8;
        const char* bad;
    } cases[] = {
        {"preço Ω", "Ω"},
        {"ā", "ā"},
        {"中文", "中"},
        {"ok 😀", "😀"},
        {"\xC3", "\xC3"},        // cut short
        {"a\x80z", "\x80"},     // no UTF-8
    };
    for (const auto& c : cases) {
        std::string out, bad;
        EXPECT_FALSE(Utf8ToWin1252(c.utf8, out, &bad)) << c.utf8;
        EXPECT_EQ(bad, c.bad) << c.utf8;
    }
    // Each unmappable character becomes exactly one '?', so the four-byte emoji leaves a single
    // '?'.
    EXPECT_EQ(Utf8ToWin1252Lossy("preço Ω 😀"), "pre\xE7o ? ?");
}

TEST(Win1252, TellsUtf8FromBytes) {
    EXPECT_TRUE(IsUtf8("ação €"));
    EXPECT_FALSE(IsUtf8("a\xE7\xE3o"));
    // E2 starts a three-byte sequence, and it ends after two bytes.
    EXPECT_FALSE(IsUtf8("\xE2\x82"));
}

}  // namespace
