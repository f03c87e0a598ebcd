// Database names read as the client library reads them: which go to a server,
// and which server, for the messages that name it. No database is needed.
#include <gtest/gtest.h>

#include "dbx/DatabaseName.h"

namespace {

struct NameCase {
    const char* name;
    bool remote;
    const char* host;
    const char* port;
    const char* path;
    const char* server;  // as messages name it
};

TEST(DatabaseName, RemoteFormsAndLocalFiles) {
    const NameCase cases[] = {
        {"servidor:/dados/banco.fdb", true, "servidor", "", "/dados/banco.fdb", "servidor"},
        {"10.0.0.5/3051:/dados/banco.fdb", true, "10.0.0.5", "3051", "/dados/banco.fdb", "10.0.0.5/3051"},
        {"servidor/gds_db:apelido", true, "servidor", "gds_db", "apelido", "servidor/gds_db"},
        // A one-letter host is a host here: there are no drive letters.
        {"c:/dados/banco.fdb", true, "c", "", "/dados/banco.fdb", "c"},
        {"[::1]/3051:/dados/banco.fdb", true, "::1", "3051", "/dados/banco.fdb", "[::1]/3051"},
        {"[fe80::1]:/dados/banco.fdb", true, "fe80::1", "", "/dados/banco.fdb", "[fe80::1]"},
        {"inet://servidor:3051//dados/banco.fdb", true, "servidor", "3051", "/dados/banco.fdb", "servidor/3051"},
        {"inet://servidor/apelido", true, "servidor", "", "apelido", "servidor"},
        {"inet4://10.0.0.5//dados/banco.fdb", true, "10.0.0.5", "", "/dados/banco.fdb", "10.0.0.5"},
        {"inet6://[::1]:3051//dados/banco.fdb", true, "::1", "3051", "/dados/banco.fdb", "[::1]/3051"},
        {"inet:///dados/banco.fdb", true, "localhost", "", "dados/banco.fdb", "localhost"},
        {"/home/ana/banco.fdb", false, "", "", "/home/ana/banco.fdb", ""},
        // An absolute path stays a file, a ":" in a folder's name included.
        {"/home/ana/backup 10:30/banco.fdb", false, "", "", "/home/ana/backup 10:30/banco.fdb", ""},
        {"banco.fdb", false, "", "", "banco.fdb", ""},
        {":banco.fdb", false, "", "", ":banco.fdb", ""},
        {"", false, "", "", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const dbx::TDatabaseName n = dbx::ParseDatabaseName(c.name);
        EXPECT_EQ(n.Remote, c.remote);
        EXPECT_EQ(dbx::IsRemoteDatabase(c.name), c.remote);
        EXPECT_EQ(n.Host, c.host);
        EXPECT_EQ(n.Port, c.port);
        EXPECT_EQ(n.Path, c.path);
        EXPECT_EQ(dbx::ServerOf(n), c.server);
    }
}

}  // namespace
