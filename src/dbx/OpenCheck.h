#pragma once
// Whether a database file opens, and if not, why, in terms a caller can put
// into words: a file that is missing, cannot be read, is no database, was made
// by an older or newer engine, or is held by another process.
#include <string>

namespace dbx {

// Refused: a file read from its pages that the reader will not read (its
// Reason says why, in the user's words).
enum class TOpenProblem { None, Missing, NoAccess, NotADatabase, OlderEngine, NewerEngine, InUse, Refused, Other };

struct TOpenCheck {
    TOpenProblem Problem = TOpenProblem::None;
    int FoundStructure = 0;      // the file's on-disk structure, for OlderEngine and NewerEngine
    std::string EngineMessage;   // the engine's own text of the failure
    std::string Reason;          // for Refused: the reader's text, Portuguese
};

// Attaches to `file` and detaches at once. The engine opens a database for
// writing, so a file the account may only read is refused (NoAccess).
TOpenCheck CheckDatabaseOpens(const std::string& file, const std::string& user, const std::string& password);

// Reads only the file's header page: whether it is a database of the on-disk
// structure this engine opens. For a file that is only copied, never opened
// here (the structure database).
TOpenCheck CheckDatabaseHeader(const std::string& file);

}  // namespace dbx
