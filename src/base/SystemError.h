#pragma once
// The system's errors in the user's words (Portuguese), and which of them are
// a failure of the storage under a file: the disk full, the user's quota
// spent, a file grown past what its file system (or the process) allows, the
// disk failing to read or write, the file system gone read-only.
#include <string>

namespace base {

enum class TStorageFailure {
    None,          // not a failure of the storage
    NoSpace,       // ENOSPC
    Quota,         // EDQUOT
    FileTooLarge,  // EFBIG
    InputOutput,   // EIO
    ReadOnly,      // EROFS
    Corrupt,       // the engine found its own database damaged (no system error behind it)
    Unconfirmed,   // the disk did not confirm the file's writes (a flush failed): what it holds cannot be trusted
};

// The storage failure behind a system error number; None for any other error.
TStorageFailure StorageFailureOf(int err);
// A failure that leaves no room for the file: the file's bytes only cost space.
bool NoRoom(TStorageFailure kind);

// The reason as a clause, in Portuguese: "não há espaço livre no disco".
// An error without words of its own gives its number and the system's text.
std::string SystemErrorText(int err);
// Why a file could not be made or written in a folder, as a clause ("o disco
// está cheio", "um arquivo ocupa o lugar da pasta"): the words of the log's and
// the refused rows' messages, which name the file and its folder already.
std::string SystemReason(int err);

}  // namespace base
