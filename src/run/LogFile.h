#pragma once
// The log file's text: lines in Windows-1252, the 8-bit code page that stands
// for the system's ANSI code page here, each followed by CR LF, with no
// byte-order mark. Where the file goes is TRunFile's (RunFile.h).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/Misc.h"

// The log or the refused-rows file could not be made or written in one of its
// places: a warning, naming the file, the reason and where it went instead.
CONV_DECLARE_EXCEPTION(EArquivoNaoGravado, Exception);

// A character that Windows-1252 cannot hold becomes "?".
QByteArray EncodeWindows1252(const QString& text);

// Every line followed by CR LF, in Windows-1252: the log file's bytes.
QByteArray LogFileBytes(const QStringList& Lines);
// The same for the lines of one text, broken at its LFs.
QByteArray LogFileBytes(const QString& text);

