#pragma once
// How the engine writes a database file: whether it waits for the disk on every
// page (forced writes), and whether data pages keep room for later versions of
// their rows (space reserve). Lasting settings of the file, which only its
// owner or SYSDBA may change.
#include <string>

#include "base/SystemError.h"

namespace dbx {

enum class WriteMode {
    // For a bulk copy into a new file: no waiting for the disk, and data pages
    // filled up, so fewer pages are written.
    Bulk,
    // The engine's defaults: forced writes and space reserve.
    Normal,
};

// Attaches with the settings and detaches. Going back to Normal also flushes
// whatever the file's earlier writes left in the system's cache to the disk.
// False, with the engine's text or the system's reason in Portuguese in
// `reason`, when it cannot be done (a user who may not change it, a file that
// cannot be opened, the file's disk failing) or the disk does not confirm the
// flush. `storage` then says whether the disk failed (the kind of the engine's
// failure, or Unconfirmed for the flush: the file cannot be trusted), and
// `flushError` gets the system's error of a flush that failed (0 otherwise).
bool SetWriteMode(const std::string& database, const std::string& user, const std::string& password, WriteMode mode,
                  std::string* reason = nullptr, base::TStorageFailure* storage = nullptr, int* flushError = nullptr);

}  // namespace dbx
