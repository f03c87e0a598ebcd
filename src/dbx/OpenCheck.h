#pragma once
// Whether a database file opens, and if not, why, in terms a caller can put
// into words: a file that is missing, cannot be read, is no database, was made
// by an older or newer engine, or is held by another process; for a database
// on a server also a login the server refused, a server that does not answer
// or is not found, and a server too old for this client.
#include <string>

namespace dbx {

// Refused: a file read from its pages that the reader will not read (its
// Reason says why, in the user's words).
// Missing and NoAccess on a server: the server's account cannot find or open the file.
enum class TOpenProblem {
    None, Missing, NoAccess, NotADatabase, OlderEngine, NewerEngine, InUse, Refused,
    LoginRefused, ServerUnreachable, ServerUnknown, ServerTooOld, Other
};

struct TOpenCheck {
    TOpenProblem Problem = TOpenProblem::None;
    int FoundStructure = 0;      // the file's on-disk structure, for OlderEngine and NewerEngine
    std::string EngineMessage;   // the engine's own text of the failure
    std::string Reason;          // for Refused: the reader's text, Portuguese
    std::string Server;          // a database on a server: that server, as written ("host" or "host/port")
};

// Attaches to `file` and detaches at once. The engine opens a database for
// writing, so a file the account may only read is refused (NoAccess). The
// password goes to the engine alone: no result holds it.
TOpenCheck CheckDatabaseOpens(const std::string& file, const std::string& user, const std::string& password);

// Reads only the file's header page: whether it is a database of the on-disk
// structure this engine opens. For a file that is only copied, never opened
// here (the structure database).
TOpenCheck CheckDatabaseHeader(const std::string& file);

}  // namespace dbx
