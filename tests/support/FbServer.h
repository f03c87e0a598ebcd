#pragma once
// A Firebird 3 server of the test's own (Debian's firebird3.0-server, run by
// fbserver.sh as the current account): on 127.0.0.1 and a free port, with its
// own configuration, security database (SYSDBA with the password given),
// lock folder and data folder, all in a temporary folder. Stopped, and its
// folder removed, when the object goes, whatever the test did. A server that
// cannot start fails the test: the project's set-up installs the package.
#include <sys/types.h>

#include <string>

#include "TempDir.h"

namespace testdb {

class FbServer {
public:
    // `user`: the account the server runs as, "" for the current one; another
    // account needs root, and gets the server's folder.
    explicit FbServer(std::string password, const std::string& user = "");
    ~FbServer();
    FbServer(const FbServer&) = delete;
    FbServer& operator=(const FbServer&) = delete;

    int Port() const { return FPort; }
    const std::string& Password() const { return FPassword; }
    // Where databases the server opens are put.
    std::string DataFile(const std::string& name) const;
    // The client library's name of a file on this server: "127.0.0.1/PORT:file".
    std::string Name(const std::string& file) const;
    // Stops the server now (its folder stays until the object goes).
    void Stop();
    // Kills the server process at once, as a crash or a cut cable ends the link.
    void Kill();
    bool Running() const { return FPid > 0; }

private:
    TempDir FDir;
    std::string FPassword;
    int FPort = 0;
    pid_t FPid = -1;
    std::string FOutput;  // the script's output, for a failure to start
};

}  // namespace testdb
