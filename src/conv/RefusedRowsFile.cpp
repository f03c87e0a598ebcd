// The file of refused rows: one INSERT per row with its reason (see RefusedRowsFile.h).
#include "conv/RefusedRowsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "conv/DateFormat.h"
#include "conv/LogFile.h"

namespace {
QByteArray Text(const char* utf8) { return EncodeWindows1252(QString::fromUtf8(utf8)); }
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }
// A name for the shell, in the header's example command.
QByteArray ShellWord(const QString& s) {
    QString q = s;
    q.replace("'", "'\\''");
    return EncodeWindows1252("'" + q + "'");
}
}  // namespace

QByteArray MessageLine(const std::string& message) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(QByteArrayView(message.data(), qsizetype(message.size())));
    QByteArray line = utf8.hasError() ? Bytes(message) : EncodeWindows1252(decoded);
    line.replace("\r\n", " ");
    line.replace('\r', ' ');
    line.replace('\n', ' ');
    return line;
}

void TRefusedRowsFile::Begin(const QString& fileName, const QDateTime& start, const QString& origin,
                             const QString& destination) {
    FFile.reset();
    FEntries = 0;
    FFailure.clear();
    FFileName = fileName;
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        FFailure = QString("Cannot remove file \"%1\"").arg(QDir::toNativeSeparators(fileName)).toStdString();
    const QByteArray nl = "\r\n";
    FHeader = Text("-- Linhas que o banco de dados destino recusou na conversão do ConvCalvorinde") + nl +
              Text("-- iniciada em ") + EncodeWindows1252(FormatDateTime(start)) + nl +
              Text("-- Origem:  ") + EncodeWindows1252(origin) + nl +
              Text("-- Destino: ") + EncodeWindows1252(destination) + nl +
              Text("--") + nl +
              Text("-- Cada linha recusada vem com o motivo num comentário e um INSERT com os valores da") + nl +
              Text("-- origem. Corrija as linhas (ou a causa, como um registro pai que falta) e execute:") + nl +
              Text("--   isql-fb -ch WIN1252 -i ") + ShellWord(fileName) + " " + ShellWord(destination) + nl +
              Text("-- (usuário e senha do banco em ISC_USER e ISC_PASSWORD). Valores perdidos de linhas") + nl +
              Text("-- que foram copiadas aparecem só como comentários.") + nl;
}

bool TRefusedRowsFile::Ready() {
    if (!FFailure.empty()) return false;
    if (FFile) return true;
    FFile = std::make_unique<QFile>(FFileName);
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FFailure = QString("Cannot create file \"%1\". %2")
                       .arg(QDir::toNativeSeparators(FFileName), FFile->errorString())
                       .toStdString();
        FFile.reset();
        return false;
    }
    Write(FHeader);
    return FFailure.empty();
}

void TRefusedRowsFile::Write(const QByteArray& bytes) {
    if (FFile->write(bytes) != bytes.size())
        FFailure = QString("Stream write error: %1").arg(FFile->errorString()).toStdString();
}

void TRefusedRowsFile::RefusedRow(const std::string& table, const std::vector<std::string>& columns,
                                  const std::vector<std::string>& literals, const std::string& reason,
                                  const std::vector<std::string>& notes) {
    if (!Ready()) return;
    ++FEntries;
    QByteArray entry = "\r\n" + Text("-- Recusada: ") + MessageLine(reason) + "\r\n";
    for (const std::string& n : notes) entry += "-- " + MessageLine(n) + "\r\n";
    entry += "INSERT INTO " + Bytes(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) entry += (i ? ", " : "") + Bytes(columns[i]);
    entry += ") VALUES (";
    for (size_t i = 0; i < literals.size(); ++i) entry += (i ? ", " : "") + Bytes(literals[i]);
    entry += ");\r\n";
    Write(entry);
}

void TRefusedRowsFile::LostValue(const std::string& text) {
    if (!Ready()) return;
    ++FEntries;
    Write("\r\n-- " + MessageLine(text) + "\r\n");
}

void TRefusedRowsFile::Finish() {
    if (FFile) {
        if (FFailure.empty()) Write("\r\nCOMMIT;\r\n");
        if (FFailure.empty() && !FFile->flush())
            FFailure = QString("Stream write error: %1").arg(FFile->errorString()).toStdString();
        FFile->close();
        FFile.reset();
    }
}
