// The log file written in Windows-1252 with CR LF line ends (see LogFile.h).
#include "run/LogFile.h"

#include "base/Win1252.h"

namespace {
bool IsAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}
}  // namespace

QByteArray EncodeWindows1252(const QString& text) {
    // Most lines are ASCII, which the code page holds as it is.
    if (IsAscii(text)) return text.toLatin1();
    return QByteArray::fromStdString(base::Utf8ToWin1252Lossy(text.toStdString()));
}

QByteArray LogFileBytes(const QStringList& Lines) {
    QByteArray bytes;
    for (const QString& line : Lines) {
        bytes += EncodeWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray LogFileBytes(const QString& text) {
    // LF is one byte in the code page and no other character becomes it.
    const QByteArray bytes = EncodeWindows1252(text);
    QByteArray out(bytes.size() + bytes.count('\n') + 2, Qt::Uninitialized);
    char* to = out.data();
    for (const char c : bytes) {
        if (c == '\n') *to++ = '\r';
        *to++ = c;
    }
    *to++ = '\r';
    *to = '\n';
    return out;
}
