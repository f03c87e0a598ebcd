// The bytes of the log file and of the refused-rows file: Windows-1252, with a
// "?" for what the code page cannot hold, and a reason kept on one line.
#include <gtest/gtest.h>

#include <QString>

#include "run/LogFile.h"
#include "run/RefusedRowsFile.h"

namespace {

TEST(FileText, Windows1252OfTheLogsLines) {
    const struct {
        const char* utf8;
        QByteArray bytes;
    } cases[] = {
        {"", ""},
        {"abc \x7f", "abc \x7f"},                                           // the last ASCII byte
        {"a\xc3\xa7\xc3\xa3o \xc3\x80", "a\xe7\xe3o \xc0"},                  // Latin-1's part
        {"\xe2\x82\xac \xc5\x92 \xe2\x80\x93", "\x80 \x8c \x96"},            // the code page's own 0x80 to 0x9F
        {"\xc2\x81", "\x81"},                                               // a byte the code page leaves undefined
        {"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "?? ?"},              // none of it: one "?" per character
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeWindows1252(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
    // A list of lines, or one text broken at its LFs: the same bytes.
    EXPECT_EQ(LogFileBytes(QStringList{"a", "\xc3\xa9", ""}), QByteArray("a\r\n\xe9\r\n\r\n"));
    EXPECT_EQ(LogFileBytes(QString::fromUtf8("a\n\xc3\xa9\n")), QByteArray("a\r\n\xe9\r\n\r\n"));
    EXPECT_EQ(LogFileBytes(QString()), QByteArray("\r\n"));
    EXPECT_EQ(LogFileBytes(QString::fromUtf8("\xf0\x9f\x98\x80\n\n\xe2\x82\xac")), QByteArray("?\r\n\r\n\x80\r\n"));
}

TEST(FileText, AReasonOnOneLine) {
    const struct {
        std::string message;
        QByteArray line;
    } cases[] = {
        {"", ""},
        {"violation\r\n-key\r\nSQL error code = -530", "violation -key SQL error code = -530"},
        {"a\rb\nc\r", "a b c "},
        {"a\r\r\nb", "a  b"},
        {"a\n\rb", "a  b"},
        {"valor \"S\xc3\xa3o\"\n\xe2\x82\xac", "valor \"S\xe3o\" \x80"},       // UTF-8 into the code page
        {"\xe6\x97\xa5", "?"},
        {"S\xe3o\r\nPaulo", "S\xe3o Paulo"},  // no UTF-8: the bytes as they came
    };
    for (const auto& c : cases) EXPECT_EQ(MessageLine(c.message), c.line) << c.message;
}

}  // namespace
