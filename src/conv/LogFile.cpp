// The log file written in Windows-1252 with CR LF line ends (see LogFile.h).
#include "conv/LogFile.h"

#include "base/Win1252.h"

QByteArray EncodeWindows1252(const QString& text) {
    return QByteArray::fromStdString(base::Utf8ToWin1252Lossy(text.toStdString()));
}

QByteArray LogFileBytes(const QStringList& Lines) {
    QByteArray bytes;
    for (const QString& line : Lines) bytes += EncodeWindows1252(line) + "\r\n";
    return bytes;
}
