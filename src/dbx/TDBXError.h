#pragma once
// The data layer's failures: the engine's own, and a buffered row the engine refused.
#include "base/Misc.h"
#include "base/SystemError.h"

namespace dbx {
// Every failure of the engine. The message is the engine's formatted status
// text and always holds a line "SQL error code = N" with the engine's SQL code.
class TDBXError : public Exception {
public:
    TDBXError(std::string message, int sqlCode, bool connectionLost = false,
              base::TStorageFailure storage = base::TStorageFailure::None)
        : Exception(std::move(message)), FSQLCode(sqlCode), FConnectionLost(connectionLost), FStorage(storage) {}
    const char* ClassName() const override { return "TDBXError"; }
    int SQLCode() const { return FSQLCode; }
    // The link to a server broke (or the server shut the database): the
    // attachment is dead, and closing it can only fail again.
    bool ConnectionLost() const { return FConnectionLost; }
    // The storage under the database failed (its disk full, failing, gone
    // read-only) or the engine found the database itself damaged: no row or
    // statement is at fault, and every further write fails the same way.
    base::TStorageFailure Storage() const { return FStorage; }

private:
    int FSQLCode;
    bool FConnectionLost;
    base::TStorageFailure FStorage;
};

// One buffered row that the engine refused while the buffer was applied.
CONV_DECLARE_EXCEPTION(EReconcileError, Exception);
}  // namespace dbx
