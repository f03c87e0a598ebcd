#pragma once
// Dates and times as the log writes them, with the separators of the user's
// locale (QLocale's default), "/" and ":" when the locale gives none.
#include <QDateTime>
#include <QString>

QString DateSeparator();
QString TimeSeparator();
// "DD/MM/YYYY hh:nn:ss", 24-hour clock.
QString FormatDateTime(const QDateTime& value);
// An elapsed time as "hh:mm:ss" in whole seconds; the hours go on counting past 24.
QString FormatElapsed(qint64 msecs);
