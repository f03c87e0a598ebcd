// Dates and times as the log writes them: the locale's separators, the
// twenty-four-hour clock, elapsed time past a day.
#include <gtest/gtest.h>

#include <QLocale>

#include "run/DateFormat.h"

namespace {

// Sets the default locale for its scope. On destruction it restores the system locale, not
// whatever default was set before.
struct LocaleGuard {
    explicit LocaleGuard(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::system()); }
};

TEST(DateFormat, SeparatorsOfTheLocale) {
    const struct {
        const char* locale;
        const char* text;
    } cases[] = {
        {"pt_BR", "05/03/2026 07:08:09"},
        {"de_DE", "05.03.2026 07:08:09"},
        {"nl_NL", "05-03-2026 07:08:09"},
        {"fi_FI", "05.03.2026 07.08.09"},
    };
    // The 999 milliseconds are dropped, not rounded: every expected text ends in :09.
    const QDateTime when(QDate(2026, 3, 5), QTime(7, 8, 9, 999));
    for (const auto& c : cases) {
        LocaleGuard guard(c.locale);
        EXPECT_EQ(FormatDateTime(when), c.text) << c.locale;
    }
}

TEST(DateFormat, AfternoonIsOnTheTwentyFourHourClock) {
    LocaleGuard guard("en_US");
    // Even under en_US the text puts the day first and shows the hour as 23.
    EXPECT_EQ(FormatDateTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0))), "31/12/2026 23:59:00");
}

// Milliseconds are truncated (999 gives 00:00:00, 65700 gives 00:01:05), and hours keep counting
// past 23 and past two digits.
TEST(DateFormat, ElapsedInWholeSecondsWithHoursPastADay) {
    LocaleGuard guard("pt_BR");
    const struct {
        qint64 msecs;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {65700, "00:01:05"},
        {3600000 - 1, "00:59:59"},
        {86399000, "23:59:59"},
        {86400000 + 61000, "24:01:01"},
        {100LL * 3600000, "100:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatElapsed(c.msecs), c.text) << c.msecs;
}

}  // namespace
