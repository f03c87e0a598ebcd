// The built program started as a process of its own, for tests.
#include "Program.h"

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "Shell.h"

namespace fs = std::filesystem;

namespace testdb {

std::string BuiltProgram() { return CONV_PROGRAM; }

// This is where the program's log lies under a given home folder; Wait reads it after the run.
std::string LogFileName(const std::string& home) { return home + "/Documents/Calvorinde/temp/ConvCalvorinde.log"; }

void GiveTo(const std::string& path, const std::string& user) {
    // The folders are made even when no user is given. With a user, chown -R "user:" hands the
    // whole tree to that account and its login group, and a failure throws with chown's output.
    fs::create_directories(path);
    if (user.empty()) return;
    int status = 0;
    const std::string out = Run("chown -R " + ShellQuote(user) + ": " + ShellQuote(path) + " 2>&1", &status);
    if (status != 0) throw std::runtime_error("chown " + path + ": " + out);
}

namespace {
QProcessEnvironment Environment(const ProgramRun& run) {
    QProcessEnvironment env;
    const QString home = QString::fromStdString(run.home);
    // A bare run starts from an empty environment that holds only PATH (the parent's, or
    // /usr/bin:/bin) and USER when a user is set. Otherwise the parent's environment is copied,
    // XDG_RUNTIME_DIR is removed and Qt is set to its offscreen platform.
    if (run.bare) {
        env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        if (!run.user.empty()) env.insert("USER", QString::fromStdString(run.user));
    } else {
        env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    // HOME and the XDG config and data folders always point into run.home. run.env is applied
    // last, so it can override any of them.
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    for (const auto& [name, value] : run.env) env.insert(QString::fromStdString(name), QString::fromStdString(value));
    return env;
}
}  // namespace

Started::Started(const ProgramRun& run) : FRun(run), FProcess(std::make_unique<QProcess>()) {
    // A case may put HOME where no folder can be made: the program meets that by itself.
    if (!run.user.empty()) {
        GiveTo(run.home, run.user);
    } else {
        // The error_code keeps a failure to make the folder from throwing.
        std::error_code ec;
        fs::create_directories(run.home, ec);
    }
    FProcess->setProcessEnvironment(Environment(run));
    const long long limit = run.fileLimit;
    // The modifier runs in the child before the program starts. A positive limit sets both the
    // soft and the hard file-size limit, so the child cannot raise it again.
    FProcess->setChildProcessModifier([limit] {
        // Whatever the program does about a file-size limit, it does by itself.
        ::signal(SIGXFSZ, SIG_DFL);
        if (limit > 0) {
            const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
    });
    QString command = QString::fromStdString(run.program.empty() ? BuiltProgram() : run.program);
    QStringList args;
    // With a user, setpriv becomes the command. The program follows "--" as setpriv's argument,
    // after the switches that set the user, the group nogroup and no supplementary groups.
    if (!run.user.empty()) {
        args << QStringLiteral("--reuid=%1").arg(QString::fromStdString(run.user)) << "--regid=nogroup"
             << "--clear-groups" << "--" << command;
        command = SETPRIV;
    }
    for (const std::string& a : run.args) args << QString::fromStdString(a);
    // Only a bare run starts in the home folder, and only when that folder exists.
    if (run.bare && fs::is_directory(run.home)) FProcess->setWorkingDirectory(QString::fromStdString(run.home));
    // With outputTo, the program's standard output is piped into a second process, named by
    // outputTo[0] with the remaining entries as its arguments. That reader's own output is
    // discarded.
    if (!run.outputTo.empty()) {
        FReader = std::make_unique<QProcess>();
        FProcess->setStandardOutputProcess(FReader.get());
        FReader->setStandardOutputFile(QProcess::nullDevice());
    }
    FProcess->start(command, args);
    FStarted = FProcess->waitForStarted(20000);
    if (FReader) {
        QStringList readerArgs;
        for (size_t i = 1; i < run.outputTo.size(); ++i) readerArgs << QString::fromStdString(run.outputTo[i]);
        FReader->start(QString::fromStdString(run.outputTo[0]), readerArgs);
        // FStarted ends up true only when both processes started, each within 20 seconds.
        FStarted = FReader->waitForStarted(20000) && FStarted;
    }
}

Started::~Started() {
    // Each process still running is killed, with up to 20 seconds allowed for it to end.
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->kill();
        FProcess->waitForFinished(20000);
    }
    if (FReader && FReader->state() != QProcess::NotRunning) {
        FReader->kill();
        FReader->waitForFinished(20000);
    }
}

bool Started::Running() const { return FProcess->state() != QProcess::NotRunning; }

bool Started::WaitFor(const std::string& in, const std::string& text, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The loop polls every 20 ms and appends both streams. in is FOut or FErr itself, so it sees
    // what is appended. The result is false if the timeout passes or the program ends without the
    // text.
    while (in.find(text) == std::string::npos && Running() && t.elapsed() < timeoutMs) {
        FProcess->waitForFinished(20);
        FOut += FProcess->readAllStandardOutput().toStdString();
        FErr += FProcess->readAllStandardError().toStdString();
    }
    return in.find(text) != std::string::npos;
}

bool Started::WaitForOutput(const std::string& text, int timeoutMs) { return WaitFor(FOut, text, timeoutMs); }

bool Started::WaitForError(const std::string& text, int timeoutMs) { return WaitFor(FErr, text, timeoutMs); }

void Started::Signal(int signal) {
    const qint64 pid = FProcess->processId();
    if (pid > 0) ::kill(static_cast<pid_t>(pid), signal);
}

Outcome Started::Wait() {
    Outcome o;
    // When a process did not start, only err is set and the other fields keep their defaults.
    if (!FStarted) {
        o.err = "cannot start the program";
        return o;
    }
    // The kill text counts only as a whole line, with a newline both before and after it.
    const std::string killMark = "\n" + FRun.killAfter + "\n";
    bool killed = false, timedOut = false;
    QElapsedTimer t;
    t.start();
    while (Running()) {
        FProcess->waitForFinished(50);
        FOut += FProcess->readAllStandardOutput().toStdString();
        FErr += FProcess->readAllStandardError().toStdString();
        // Once that line is seen, the program is killed after killDelayMs, and only once.
        if (!FRun.killAfter.empty() && !killed && FOut.find(killMark) != std::string::npos) {
            QThread::msleep(static_cast<unsigned long>(FRun.killDelayMs));
            FProcess->kill();
            killed = true;
        }
        // Past timeoutMs the program is killed and the loop ends. This is the only case that makes
        // finished false, so a kill after the kill text still counts as finished.
        if (Running() && t.elapsed() > FRun.timeoutMs) {
            timedOut = true;
            FProcess->kill();
            FProcess->waitForFinished(20000);
        }
    }
    FOut += FProcess->readAllStandardOutput().toStdString();
    FErr += FProcess->readAllStandardError().toStdString();
    o.finished = !timedOut;
    // Qt reports a killed process as a crash exit, so crashed is also true after either kind of
    // kill.
    o.crashed = FProcess->exitStatus() == QProcess::CrashExit;
    o.code = FProcess->exitCode();
    o.out = FOut;
    o.err = FErr;
    const std::string log = LogFileName(FRun.home);
    // The log is read only if the program made one; otherwise o.log stays empty.
    if (Exists(log)) o.log = ReadBytes(log);
    return o;
}

// The temporary Started is destroyed right after Wait, which kills a reader that is still running.
Outcome RunProgram(const ProgramRun& run) { return Started(run).Wait(); }

}  // namespace testdb
