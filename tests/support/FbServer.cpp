// A Firebird server of the test's own (see FbServer.h).
#include "FbServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Program.h"
#include "Shell.h"

extern char** environ;

namespace testdb {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port nobody listens on now; the server takes it a moment later.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (s >= 0) ::close(s);
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

// The script in a process group of its own, so that stopping the group
// reaches the server the script becomes. Spawned, not forked: the test
// process runs threads of its own (the embedded engine's).
pid_t Spawn(const std::string& folder, const std::string& port, const std::string& password, const std::string& log,
            const std::string& user) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("ISQL_FB=") + ISQL_FB);
    env.push_back(std::string("FB_SERVER_BINARY=") + FB_SERVER_BINARY);
    env.push_back("FB_SYSDBA_PASSWORD=" + password);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The script stops the server when this process is gone, a crash included.
    std::vector<std::string> words;
    if (!user.empty()) words = {SETPRIV, "--reuid=" + user, "--regid=nogroup", "--clear-groups", "--"};
    for (std::string w : {std::string("/bin/bash"), std::string(FB_SERVER_SCRIPT), folder, port,
                          std::to_string(::getpid())})
        words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t files;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) throw std::runtime_error(std::string("cannot start ") + FB_SERVER_SCRIPT);
    return pid;
}

bool Listening(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    const bool ok = s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (s >= 0) ::close(s);
    return ok;
}

}  // namespace

FbServer::FbServer(std::string password, const std::string& user) : FPassword(std::move(password)) {
    const std::string log = FDir.File("server.out");
    GiveTo(FDir.Path().string(), user);
    // A port taken between the choice and the server's start is tried once more.
    for (int attempt = 0; attempt < 3 && FPid < 0; ++attempt) {
        FPort = FreePort();
        const std::string port = std::to_string(FPort);
        const pid_t pid = Spawn(FDir.Path().string(), port, FPassword, log, user);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            if (Listening(FPort)) {
                FPid = pid;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (FPid < 0 && !exited) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    if (FPid < 0)
        throw std::runtime_error("the test's Firebird server did not start:\n" + ReadBytes(log));
}

FbServer::~FbServer() { Stop(); }

void FbServer::Stop() {
    if (FPid <= 0) return;
    // The script stops the server (a process group of its own) and then ends;
    // should the script not end, both are killed.
    const std::string serverPid = ReadBytes(FDir.File("server.pid"));
    ::kill(FPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(FPid, &status, WNOHANG) != 0;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        const pid_t server = static_cast<pid_t>(std::atol(serverPid.c_str()));
        if (server > 0) ::kill(server, SIGKILL);
        ::kill(-FPid, SIGKILL);
        ::waitpid(FPid, &status, 0);
    }
    FPid = -1;
}

void FbServer::Kill() {
    const pid_t server = static_cast<pid_t>(std::atol(ReadBytes(FDir.File("server.pid")).c_str()));
    if (FPid > 0 && server > 0) ::kill(server, SIGKILL);
}

std::string FbServer::DataFile(const std::string& name) const { return FDir.File("data/" + name); }

std::string FbServer::Name(const std::string& file) const {
    return "127.0.0.1/" + std::to_string(FPort) + ":" + file;
}

}  // namespace testdb
