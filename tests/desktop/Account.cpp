#include "Account.h"

#include <pwd.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <filesystem>
#include <stdexcept>

#include "TestDb.h"

namespace fs = std::filesystem;

namespace desktop {

bool IsRoot() { return ::geteuid() == 0; }

OpenDir::OpenDir() {
    char name[] = "/tmp/convdesktop_XXXXXX";
    if (!::mkdtemp(name)) throw std::runtime_error("cannot make a temporary folder");
    FPath = name;
    fs::permissions(FPath, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

OpenDir::~OpenDir() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
}

void GiveTo(const std::string& path, const std::string& user) {
    fs::create_directories(path);
    if (user.empty()) return;
    int status = 0;
    const std::string out = testdb::Run("chown -R " + testdb::ShellQuote(user) + ": " + testdb::ShellQuote(path) + " 2>&1", &status);
    if (status != 0) throw std::runtime_error("chown " + path + ": " + out);
}

Started::Started(const std::string& program, const Launch& run) : FProcess(std::make_unique<QProcess>()) {
    GiveTo(run.home, run.user);
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    env.insert("HOME", QString::fromStdString(run.home));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(run.home + "/.config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(run.home + "/.local/share"));
    if (!run.user.empty()) env.insert("USER", QString::fromStdString(run.user));
    for (const auto& [name, value] : run.env) env.insert(QString::fromStdString(name), QString::fromStdString(value));
    FProcess->setProcessEnvironment(env);
    QStringList args;
    QString command = QString::fromStdString(program);
    if (!run.user.empty()) {
        args << QStringLiteral("--reuid=%1").arg(QString::fromStdString(run.user)) << "--regid=nogroup"
             << "--clear-groups" << "--" << command;
        command = SETPRIV;
    }
    for (const std::string& a : run.args) args << QString::fromStdString(a);
    FProcess->setWorkingDirectory(QString::fromStdString(run.home));
    FProcess->start(command, args);
    FProcess->waitForStarted(20000);
}

bool Started::WaitForOutput(const std::string& text, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (FOut.find(text) == std::string::npos && FProcess->state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
        FProcess->waitForReadyRead(20);
        FOut += FProcess->readAllStandardOutput().toStdString();
        FErr += FProcess->readAllStandardError().toStdString();
    }
    return FOut.find(text) != std::string::npos;
}

Outcome Started::Wait(int timeoutMs) {
    if (!FProcess->waitForFinished(timeoutMs)) {
        FProcess->kill();
        FProcess->waitForFinished(20000);
    }
    Outcome o;
    o.out = FOut + FProcess->readAllStandardOutput().toStdString();
    o.err = FErr + FProcess->readAllStandardError().toStdString();
    o.crashed = FProcess->exitStatus() == QProcess::CrashExit;
    o.code = FProcess->exitCode();
    return o;
}

Outcome RunProgram(const std::string& program, const Launch& run) { return Started(program, run).Wait(); }

long long Rows(const std::string& database, const std::string& table) {
    return std::stoll(testdb::IsqlValue(database, "SELECT COUNT(*) FROM " + table + ";"));
}

}  // namespace desktop

namespace desktop {
const Installation& Installed() {
    static OpenDir dir;
    static const Installation installation = [] {
        Installation i;
        i.prefix = dir.File("prefixo");
        // A private umask, as some accounts have: the install must still give every user access.
        i.output = testdb::Run("umask 077 && " + testdb::ShellQuote(CONV_CMAKE) + " --install " +
                                   testdb::ShellQuote(CONV_BUILD_DIR) + " --prefix " + testdb::ShellQuote(i.prefix) + " 2>&1",
                               &i.status);
        // The prefix itself is the installer's choice; it is open, as /usr is.
        fs::permissions(i.prefix, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                      fs::perms::group_exec, fs::perm_options::add);
        return i;
    }();
    return installation;
}
}  // namespace desktop
