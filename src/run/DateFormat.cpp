// Dates and times in the log's format, after the user's locale (see DateFormat.h).
#include "run/DateFormat.h"

#include <QLocale>

namespace {

// The first character of a locale's short format that is neither a field
// letter nor a blank.
QString SeparatorOf(const QString& format, const QString& fallback) {
    bool quoted = false;
    for (QChar c : format) {
        if (c == '\'') quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace()) return QString(c);
    }
    return fallback;
}

QString TwoDigits(qint64 n) { return QString::number(n).rightJustified(2, '0'); }

}  // namespace

QString DateSeparator() { return SeparatorOf(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("/")); }

QString TimeSeparator() { return SeparatorOf(QLocale().timeFormat(QLocale::ShortFormat), QStringLiteral(":")); }

QString FormatDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    const QString ds = DateSeparator();
    const QString ts = TimeSeparator();
    return TwoDigits(d.day()) + ds + TwoDigits(d.month()) + ds + QString::number(d.year()).rightJustified(4, '0') +
           ' ' + TwoDigits(t.hour()) + ts + TwoDigits(t.minute()) + ts + TwoDigits(t.second());
}

QString FormatElapsed(qint64 msecs) {
    const qint64 seconds = msecs < 0 ? 0 : msecs / 1000;
    const QString ts = TimeSeparator();
    return TwoDigits(seconds / 3600) + ts + TwoDigits(seconds / 60 % 60) + ts + TwoDigits(seconds % 60);
}
