// The log file written in Windows-1252 with CR LF line ends (see LogFile.h).
#include "conv/LogFile.h"

#include <QDir>
#include <QFile>

#include "base/Win1252.h"

QByteArray EncodeWindows1252(const QString& text) {
    return QByteArray::fromStdString(base::Utf8ToWin1252Lossy(text.toStdString()));
}

QByteArray LogFileBytes(const QStringList& Lines) {
    QByteArray bytes;
    for (const QString& line : Lines) bytes += EncodeWindows1252(line) + "\r\n";
    return bytes;
}

void SaveLinesToFile(const QString& FileName, const QStringList& Lines) {
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(
            QString("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(FileName), file.errorString()).toStdString());
    const QByteArray bytes = LogFileBytes(Lines);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EWriteError(QString("Stream write error: %1").arg(file.errorString()).toStdString());
}
