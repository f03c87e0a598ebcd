#pragma once
// A database on a Firebird server that cannot be used, in the user's words
// (Portuguese), each naming the server.
#include <QString>

#include <string>

#include "dbx/OpenCheck.h"

// The reason, as a clause, for a database named `database` on a server:
// "o servidor 10.0.0.5 recusou o usuário e a senha". Problems that are not
// the server's own (a file that is no database, say) are told as for a local file.
QString ServerFailureText(const dbx::TOpenCheck& check, const std::string& database);

// The warnings for a destination or a structure database that names a
// server: the structure is copied byte for byte, so both must be files here.
QString RemoteDestinationWarning(const QString& file);
QString RemoteStructureWarning(const QString& file);

// Said before the engine's text of a failure when the link to the origin's
// server broke (in the middle of a table, say).
QString ConnectionLostText(const std::string& server);

// Added to the warning of a refused login when no window can ask for it.
QString LoginHintUnattended();
