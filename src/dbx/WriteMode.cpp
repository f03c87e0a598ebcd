// The write settings of a database file switched through the engine (see WriteMode.h).
#include "dbx/WriteMode.h"

#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dbx/Engine.h"
#include "dbx/Handles.h"

namespace dbx {

bool SetWriteMode(const std::string& database, const std::string& user, const std::string& password, WriteMode mode,
                  std::string* reason) {
    const bool normal = mode == WriteMode::Normal;
    try {
        Status st;
        Owned<Firebird::IXpbBuilder> dpb(Fb::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
        if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
        if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
        dpb->insertInt(&st, isc_dpb_force_write, normal ? 1 : 0);
        dpb->insertInt(&st, isc_dpb_no_reserve, normal ? 0 : 1);
        // The attachment that carries the setting has nothing else to do.
        AttachmentHandle att(
            Fb::Attach(st, database, dpb.get()));
        Detach(att);
    } catch (const Firebird::FbException& e) {
        int code = 0;
        if (reason) *reason = EngineMessage(e.getStatus(), code);
        return false;
    }
    if (!normal) return true;
    // Pages written while the setting was off may still sit in the system's cache.
    const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!synced && reason) *reason = "\"" + database + "\": " + std::strerror(err);
    return synced;
}

}  // namespace dbx
