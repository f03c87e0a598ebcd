// Qt's notices kept off standard error by their category, the program's own
// categories and Qt's failures still written: standard error of this very
// process, caught in a file while the messages are sent.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "Shell.h"
#include "TempDir.h"
#include "lib/QtNotices.h"

namespace {

Q_LOGGING_CATEGORY(qtLike, "qt.qpa.fonts")
Q_LOGGING_CATEGORY(ownCategory, "conv.run")

// What the calls of `send` write on file descriptor 2.
template <typename F>
std::string StdErrOf(const testdb::TempDir& dir, F send) {
    const std::string file = dir.File("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    send();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return testdb::ReadBytes(file);
}

TEST(QtNotices, QtsNoticesAreDroppedAndEverythingElsePasses) {
    testdb::TempDir dir;
    // Qt's own way of writing, as the messages are sent without the filter.
    const std::string before = StdErrOf(dir, [] { qWarning("QStandardPaths: XDG_RUNTIME_DIR not set"); });
    ASSERT_NE(before.find("XDG_RUNTIME_DIR"), std::string::npos) << "the default handler writes to standard error";

    QtNotices::KeepOffStdErr();
    const std::string after = StdErrOf(dir, [] {
        qWarning("QStandardPaths: XDG_RUNTIME_DIR not set");
        qInfo("default info");
        qCWarning(qtLike) << "qt category warning";
        qCInfo(qtLike) << "qt category info";
        qCWarning(ownCategory) << "own category warning";
        qCritical("qt critical");
        std::fputs("the program's own line\n", stderr);
    });
    qInstallMessageHandler(nullptr);

    const struct {
        const char* text;
        bool written;
    } cases[] = {
        {"XDG_RUNTIME_DIR", false},
        {"default info", false},
        {"qt category warning", false},
        {"qt category info", false},
        {"own category warning", true},
        {"qt critical", true},
        {"the program's own line", true},
    };
    for (const auto& c : cases) EXPECT_EQ(after.find(c.text) != std::string::npos, c.written) << c.text << "\n" << after;
}

}  // namespace
