#pragma once
// The file of refused rows, "ConvCalvorinde_rejeitados.sql" beside the log: a
// script for the engine's own tool (Windows-1252, CR LF) with one INSERT per
// row that the destination refused, holding the origin's values as literals,
// each after a comment with the reason; and the values lost from rows that
// were kept, as comments. The file is created at the first entry, so a run
// that refuses and loses nothing leaves none; a place that cannot take it
// passes it on to the next (see RunFile.h).
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "run/RunFile.h"

class TRefusedRowsFile {
public:
    // "<stem>.sql" in the first of `folders`, then in the others. Removes a file of
    // that name left there by an earlier run, so no stale file misleads.
    void Begin(const QStringList& folders, const QString& stem, const QDateTime& start, const QString& origin,
               const QString& destination);
    // columns and literals are SQL text (bytes of the databases' code page);
    // notes are comment lines placed before the INSERT.
    void RefusedRow(const std::string& table, const std::vector<std::string>& columns,
                    const std::vector<std::string>& literals, const std::string& reason,
                    const std::vector<std::string>& notes);
    // One comment line for a value lost from a kept row.
    void LostValue(const std::string& text);
    // Ends the script; the file stays only when it holds an entry.
    void Finish();

    // Where the file is, or would be made.
    QString FileName() const { return FFile.FileName().isEmpty() ? FFileName : FFile.FileName(); }
    bool Written() const { return FEntries > 0 && !FFile.Lost(); }
    // The file itself: where it went and the places that failed it.
    TRunFile& File() { return FFile; }
    const TRunFile& File() const { return FFile; }

private:
    bool Ready();

    QString FFileName;
    QByteArray FHeader;
    TRunFile FFile;
    long long FEntries = 0;
};

// A converter's or the engine's message as one line of the file: UTF-8 becomes
// Windows-1252, other bytes stay as they are, line breaks become blanks.
QByteArray MessageLine(const std::string& message);
