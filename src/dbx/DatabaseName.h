#pragma once
// A database name as the client library reads it: a file on this computer,
// or a database on a Firebird server ("host:path", "host/port:path",
// "inet://host[:port]/path"). Nothing here asks the network.
#include <string>

namespace dbx {

struct TDatabaseName {
    bool Remote = false;
    std::string Host;  // the server's name or address, as written ("::1" without its brackets)
    std::string Port;  // the port or service after "/" or ":", empty for the library's default
    std::string Path;  // the file (or alias) on the server; the whole name for a local file
};

TDatabaseName ParseDatabaseName(const std::string& name);

// True for a name the client library sends to a server. A name that starts
// with "/" is taken as a local file even when it holds a ":" further on.
bool IsRemoteDatabase(const std::string& name);

// The server as the user wrote it, for messages: "host" or "host/port".
std::string ServerOf(const TDatabaseName& name);

}  // namespace dbx
