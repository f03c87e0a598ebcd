// Forced writes of a database file switched through the engine (see ForcedWrites.h).
#include "dbx/ForcedWrites.h"

#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dbx/Engine.h"

namespace dbx {

// The setting travels in the attach's parameter block, so the attach itself changes it, and the
// session is then detached at once. An engine failure anywhere in it becomes false, with the
// engine's text in reason.
bool SetForcedWrites(const std::string& database, const std::string& user, const std::string& password, bool on,
                     std::string* reason) {
    try {
        Status st;
        Firebird::IXpbBuilder* dpb = Fb::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        Firebird::IAttachment* att = nullptr;
        try {
            if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
            if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
            dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
            att = Fb::Provider()->attachDatabase(&st, database.c_str(), dpb->getBufferLength(&st),
                                                 dpb->getBuffer(&st));
            // The block is needed only by attachDatabase, so it is disposed on both the success
            // path and the failure path.
            dpb->dispose();
        } catch (...) {
            dpb->dispose();
            throw;
        }
        try {
            att->detach(&st);
        } catch (...) {
            // A detach that fails leaves the handle held, so it is released before the failure
            // reaches the outer catch.
            att->release();
            throw;
        }
    } catch (const Firebird::FbException& e) {
        int code = 0;
        if (reason) *reason = EngineMessage(e.getStatus(), code);
        return false;
    }
    if (!on) return true;
    // Pages written while the setting was off may still sit in the system's cache.
    const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is saved before close can change it; when open failed, it holds open's error, since
    // fsync was never called.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!synced && reason) *reason = "\"" + database + "\": " + std::strerror(err);
    return synced;
}

}  // namespace dbx
