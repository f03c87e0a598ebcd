#include "conv/LogFile.h"

#include <QDir>
#include <QFile>

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte
// undefined, in which case the C1 control of that number maps to it as is.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char ToWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return char(0x80 + i);
        if (kHigh[i] == 0 && c == char32_t(0x80 + i)) return char(c);
    }
    return '?';
}

}  // namespace

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray result;
    result.reserve(text.size());
    for (char32_t c : text.toUcs4()) result.append(ToWindows1252(c));
    return result;
}

void SaveLinesToFile(const QString& FileName, const QStringList& Lines) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(
            QString("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(FileName), file.errorString()).toStdString());
    QByteArray bytes;
    for (const QString& line : Lines) bytes += EncodeWindows1252(line) + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EWriteError(QString("Stream write error: %1").arg(file.errorString()).toStdString());
}
