#pragma once
// The destination's storage failing under a run (its disk full, the user's
// quota spent, the file past what its file system allows, the disk failing,
// gone read-only, or the engine finding the new database damaged). No row is
// at fault and every further write would fail the same way: the run stops
// before the next row, as an early end does, and says so once, in words.
#include <QString>

#include "base/Misc.h"
#include "base/SystemError.h"

class EFalhaDestino : public Exception {
public:
    EFalhaDestino(base::TStorageFailure kind, std::string message) : Exception(std::move(message)), FKind(kind) {}
    const char* ClassName() const override { return "EFalhaDestino"; }
    base::TStorageFailure Kind() const { return FKind; }

private:
    base::TStorageFailure FKind;
};

// The cause, naming the destination's folder: "o disco de "/dados" está cheio".
QString DestinationFailureCause(base::TStorageFailure kind, const QString& folder);

// Throws EFalhaDestino when `E` is an engine failure of the destination's
// storage; returns otherwise. Only for failures of operations on the destination.
void RaiseIfDestinationFailed(const Exception& E, const QString& folder);
