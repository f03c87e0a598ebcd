#pragma once
// The destination's storage failing under a run (its disk full, the user's
// quota spent, the file past what its file system allows, the disk failing,
// gone read-only, or the engine finding the new database damaged). No row is
// at fault and every further write would fail the same way: the run stops
// before the next row, as an early end does, and says so once, in words.
#include <QString>

#include <string>

#include "base/Misc.h"
#include "base/SystemError.h"
#include "base/WorkingFile.h"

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

// Where a run asks the destination's disk to confirm the working file's writes.
enum class TFlushPoint {
    StructureCopy,  // the structure file copied into the working file
    CopyEnd,        // every table copied, the file let go by the engine
    UsualWrites,    // the file back to the engine's usual write settings
};

// The disk not confirming the working file's writes at `where` (a flush that
// failed with the system's error `err`): the file cannot be trusted.
EFalhaDestino UnconfirmedWrites(int err, TFlushPoint where, const QString& folder);
// Flushes the working file; throws UnconfirmedWrites when the disk does not confirm it.
void ConfirmWrites(base::TWorkingFile& file, TFlushPoint where, const QString& folder);
// The working file back to the engine's usual write settings, and flushed.
// Throws EFalhaDestino when the disk fails under it or does not confirm the
// writes; returns the reason of any other failure (a user who may not change
// the settings), empty when it is done.
std::string ReturnToUsualWrites(base::TWorkingFile& file, const std::string& user, const std::string& password,
                                const QString& folder);

// What the user can do after the destination's disk stopped a run, for the
// final message: make room, look at the disk, or convert to another disk (a
// file the disk did not confirm cannot be trusted). Empty for kind None.
QString DestinationFailureAdvice(base::TStorageFailure kind, const QString& folder);
// The destination's folder not confirming the file's new name (its flush
// failed): a warning, since the conversion is whole, naming the folder.
CONV_DECLARE_EXCEPTION(ENomeNaoConfirmado, Exception);
ENomeNaoConfirmado FolderUnconfirmed(int err, const QString& folder, const QString& destination);
