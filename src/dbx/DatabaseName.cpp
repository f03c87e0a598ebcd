// Database names: a local file or one on a server (see DatabaseName.h).
#include "dbx/DatabaseName.h"

namespace dbx {

namespace {

// "host/port" or "[v6]/port" or "host": the host and the port apart.
void SplitNode(const std::string& node, char portMark, TDatabaseName& r) {
    std::string host = node;
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        r.Host = host.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < host.size() && host[close + 1] == portMark)
            r.Port = host.substr(close + 2);
        return;
    }
    const size_t mark = host.find(portMark);
    r.Host = host.substr(0, mark);
    if (mark != std::string::npos) r.Port = host.substr(mark + 1);
}

// "inet://host[:port]/path" and its v4 and v6 variants; false for another form.
bool ParseUrl(const std::string& name, TDatabaseName& r) {
    static const char* const kSchemes[] = {"inet://", "inet4://", "inet6://"};
    for (const char* scheme : kSchemes) {
        const std::string s = scheme;
        if (name.compare(0, s.size(), s) != 0) continue;
        const std::string rest = name.substr(s.size());
        size_t slash = std::string::npos;
        if (!rest.empty() && rest.front() == '[') {
            const size_t close = rest.find(']');
            slash = rest.find('/', close == std::string::npos ? 0 : close);
        } else {
            slash = rest.find('/');
        }
        r.Remote = true;
        SplitNode(rest.substr(0, slash), ':', r);
        r.Path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        // No host: the library connects to this computer's server.
        if (r.Host.empty()) r.Host = "localhost";
        return true;
    }
    return false;
}

}  // namespace

TDatabaseName ParseDatabaseName(const std::string& name) {
    TDatabaseName r;
    r.Path = name;
    if (name.empty() || name.front() == '/') return r;
    if (ParseUrl(name, r)) return r;
    // "node:path", the node with an optional "/port"; a bracketed IPv6
    // address may hold colons of its own.
    size_t colon = std::string::npos;
    if (name.front() == '[') {
        const size_t close = name.find(']');
        if (close != std::string::npos) colon = name.find(':', close);
    } else {
        colon = name.find(':');
    }
    if (colon == std::string::npos || colon == 0) return r;
    r.Remote = true;
    SplitNode(name.substr(0, colon), '/', r);
    r.Path = name.substr(colon + 1);
    return r;
}

bool IsRemoteDatabase(const std::string& name) { return ParseDatabaseName(name).Remote; }

std::string ServerOf(const TDatabaseName& name) {
    if (!name.Remote) return std::string();
    const std::string host = name.Host.find(':') != std::string::npos ? "[" + name.Host + "]" : name.Host;
    return name.Port.empty() ? host : host + "/" + name.Port;
}

}  // namespace dbx
