#pragma once
// A database file's forced writes: whether the engine waits for the disk on
// every page it writes. A lasting setting of the file, which only its owner or
// SYSDBA may change.
#include <string>

namespace dbx {

// Attaches with the setting and detaches. Turning it on also flushes whatever
// the file's earlier writes left in the system's cache to the disk. False, with
// the engine's or the system's text in `reason`, when it cannot be done
// (a user who may not change it, a file that cannot be opened).
bool SetForcedWrites(const std::string& database, const std::string& user, const std::string& password, bool on,
                     std::string* reason = nullptr);

}  // namespace dbx
