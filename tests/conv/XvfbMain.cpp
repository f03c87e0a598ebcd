// The main of the tests that need a real display: an X server of their own
// (Xvfb, on a display number it picks itself), the window on it through the
// xcb platform, and the server stopped when the tests end.
#include <gtest/gtest.h>

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "lib/Dados.h"

namespace {
// Starts Xvfb; returns its process id and sets `display`, or -1.
pid_t StartXvfb(std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = 0, got = 0;
    // The server writes its display number once it takes connections.
    while (got < ssize_t(sizeof buf) - 1 && (n = read(fds[0], buf + got, sizeof buf - 1 - got)) > 0) {
        got += n;
        if (buf[got - 1] == '\n') break;
    }
    close(fds[0]);
    if (pid < 0 || got <= 0) return -1;
    display = ":" + std::string(buf, buf[got - 1] == '\n' ? got - 1 : got);
    return pid;
}
}  // namespace

int main(int argc, char** argv) {
    testdb::TempDir home;
    home.BecomeHome();
    // Listing the tests (the build does it) needs no display.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    std::string display;
    const pid_t xvfb = StartXvfb(display);
    if (xvfb < 0) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(display));
    qputenv("QT_QPA_PLATFORM", "xcb");

    int code = 0;
    {
        InitializeDados();
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        code = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return code;
}
