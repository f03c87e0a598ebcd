#pragma once
// The file of refused rows, "ConvCalvorinde_rejeitados.sql" beside the log: a
// script for the engine's own tool (Windows-1252, CR LF) with one INSERT per
// row that the destination refused, holding the origin's values as literals,
// each after a comment with the reason; and the values lost from rows that
// were kept, as comments. The file is created at the first entry, so a run
// that refuses and loses nothing leaves none.
#include <QDateTime>
#include <QFile>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class TRefusedRowsFile {
public:
    // Removes a file of that name left by an earlier run, so no stale file misleads.
    void Begin(const QString& fileName, const QDateTime& start, const QString& origin, const QString& destination);
    // columns and literals are SQL text (bytes of the databases' code page);
    // notes are comment lines placed before the INSERT.
    void RefusedRow(const std::string& table, const std::vector<std::string>& columns,
                    const std::vector<std::string>& literals, const std::string& reason,
                    const std::vector<std::string>& notes);
    // One comment line for a value lost from a kept row.
    void LostValue(const std::string& text);
    // Ends the script; the file stays only when it holds an entry.
    void Finish();

    const QString& FileName() const { return FFileName; }
    bool Written() const { return FEntries > 0 && FFailure.empty(); }
    // The failure to create or write the file, if there was one (UTF-8).
    const std::string& Failure() const { return FFailure; }

private:
    void Write(const QByteArray& bytes);
    bool Ready();

    QString FFileName;
    QByteArray FHeader;
    std::unique_ptr<QFile> FFile;
    long long FEntries = 0;
    std::string FFailure;
};

// A converter's or the engine's message as one line of the file: UTF-8 becomes
// Windows-1252, other bytes stay as they are, line breaks become blanks.
QByteArray MessageLine(const std::string& message);
