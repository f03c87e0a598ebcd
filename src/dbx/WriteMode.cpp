// The write settings of a database file switched through the engine (see WriteMode.h).
#include "dbx/WriteMode.h"

#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

#include <cerrno>

#include "base/SystemError.h"
#include "dbx/Engine.h"
#include "dbx/Handles.h"

namespace dbx {

bool SetWriteMode(const std::string& database, const std::string& user, const std::string& password, WriteMode mode,
                  std::string* reason, base::TStorageFailure* storage, int* flushError) {
    // The outputs are reset first so that a caller sees None and 0 on success.
    if (storage) *storage = base::TStorageFailure::None;
    if (flushError) *flushError = 0;
    const bool normal = mode == WriteMode::Normal;
    try {
        Status st;
        Owned<Firebird::IXpbBuilder> dpb(Fb::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
        // An empty user or password is left out of the attach parameters.
        if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
        if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
        // Normal asks for forced writes and keeps the space reserve, while Bulk turns forced
        // writes off and drops the reserve.
        dpb->insertInt(&st, isc_dpb_force_write, normal ? 1 : 0);
        dpb->insertInt(&st, isc_dpb_no_reserve, normal ? 0 : 1);
        // The attachment that carries the setting has nothing else to do.
        AttachmentHandle att(
            Fb::Attach(st, database, dpb.get()));
        Detach(att);
    } catch (const Firebird::FbException& e) {
        int code = 0;
        if (reason) *reason = EngineMessage(e.getStatus(), code);
        if (storage) *storage = StorageFailure(e.getStatus()->getErrors());
        return false;
    }
    // Bulk mode needs no flush, so it is done here.
    if (!normal) return true;
    // Pages written while the setting was off may still sit in the system's cache.
    const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (storage) *storage = base::StorageFailureOf(err);
        if (reason) *reason = "\"" + database + "\" não pôde ser aberto para gravar no disco: " + base::SystemErrorText(err);
        return false;
    }
    // errno is taken before close, which could change it.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err == 0) return true;
    // A failed flush marks the storage as Unconfirmed and hands back the system's error.
    if (storage) *storage = base::TStorageFailure::Unconfirmed;
    if (flushError) *flushError = err;
    if (reason) *reason = "o disco não confirmou as gravações de \"" + database + "\": " + base::SystemErrorText(err);
    return false;
}

}  // namespace dbx
