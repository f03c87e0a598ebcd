// The file of refused rows: one INSERT per row with its reason (see RefusedRowsFile.h).
#include "run/RefusedRowsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include "run/DateFormat.h"
#include "run/LogFile.h"

namespace {
QByteArray Text(const char* utf8) { return EncodeWindows1252(QString::fromUtf8(utf8)); }
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }
// A name for the shell, in the header's example command.
QByteArray ShellWord(const QString& s) {
    QString q = s;
    // Each quote is closed, escaped and reopened, so O'Neil becomes 'O'\''Neil'.
    q.replace("'", "'\\''");
    return EncodeWindows1252("'" + q + "'");
}
}  // namespace

// ASCII is copied as it is. Other text is decoded as UTF-8 and re-encoded. Text that fails to
// decode keeps its raw bytes.
QByteArray MessageLine(const std::string& message) {
    QByteArray line;
    if (std::all_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // ASCII reads the same in UTF-8 and in the code page.
        line = Bytes(message);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(QByteArrayView(message.data(), qsizetype(message.size())));
        line = utf8.hasError() ? Bytes(message) : EncodeWindows1252(decoded);
    }
    // Each break, CR LF or a lone CR or LF, becomes one space.
    QByteArray out(line.size(), Qt::Uninitialized);
    const char* from = line.constData();
    const char* const end = from + line.size();
    char* to = out.data();
    // With CR LF counted as one break, "a\r\nb\rc" becomes "a b c".
    while (from < end) {
        const char c = *from++;
        if (c == '\r' && from < end && *from == '\n') ++from;
        *to++ = c == '\r' || c == '\n' ? ' ' : c;
    }
    // The output can only be shorter than the input, because each CR LF pair shrinks to one byte.
    out.truncate(to - out.constData());
    return out;
}

void TRefusedRowsFile::Begin(const QStringList& folders, const QString& stem, const QDateTime& start,
                             const QString& origin, const QString& destination) {
    FEntries = 0;
    FFile.Begin(folders, stem, ".sql");
    // The name is kept here because FFile knows its path only once it opens; FileName() falls back
    // to this one.
    const QString fileName = folders.isEmpty() ? QString() : QDir(folders.first()).absoluteFilePath(stem + ".sql");
    FFileName = fileName;
    // A file that cannot be removed is replaced when this run refuses a row.
    if (QFileInfo::exists(fileName)) QFile::remove(fileName);
    const QByteArray nl = "\r\n";
    // The header is built now but written only by Ready, when the first entry opens the file.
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

// The file is opened lazily, at the first entry. Once the run file is lost, no later entry tries
// again.
bool TRefusedRowsFile::Ready() {
    if (FFile.IsOpen()) return true;
    if (FFile.Lost() || !FFile.Open()) return false;
    FFile.Write(FHeader);
    return true;
}

void TRefusedRowsFile::RefusedRow(const std::string& table, const std::vector<std::string>& columns,
                                  const std::vector<std::string>& literals, const std::string& reason,
                                  const std::vector<std::string>& notes) {
    // An entry is counted only once the file is ready, so Written stays false when every place
    // failed.
    if (!Ready()) return;
    ++FEntries;
    // Built once and shared by every call.
    static const QByteArray recusada = Text("-- Recusada: ");
    const auto append = [](QByteArray& to, const std::string& s) { to.append(s.data(), qsizetype(s.size())); };
    QByteArray entry;
    entry.reserve(512);
    entry += "\r\n";
    entry += recusada;
    entry += MessageLine(reason);
    entry += "\r\n";
    for (const std::string& n : notes) {
        entry += "-- ";
        entry += MessageLine(n);
        entry += "\r\n";
    }
    // Table, column names and literals are appended as raw bytes with no conversion, since they
    // are already SQL text in the databases' code page.
    entry += "INSERT INTO ";
    append(entry, table);
    entry += " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) entry += ", ";
        append(entry, columns[i]);
    }
    entry += ") VALUES (";
    for (size_t i = 0; i < literals.size(); ++i) {
        if (i) entry += ", ";
        append(entry, literals[i]);
    }
    entry += ");\r\n";
    FFile.Write(entry);
}

void TRefusedRowsFile::LostValue(const std::string& text) {
    if (!Ready()) return;
    ++FEntries;
    FFile.Write("\r\n-- " + MessageLine(text) + "\r\n");
}

// An unopened file means no entry was made, so nothing is written. The final COMMIT makes the
// script's inserts last when the tool runs it.
void TRefusedRowsFile::Finish() {
    if (!FFile.IsOpen()) return;
    FFile.Write("\r\nCOMMIT;\r\n");
    FFile.Close();
}
