// isql cannot ask for this attachment: a script's own later work let the
// background collector remove every older version in about a third of the
// fixtures made with it. Straight to the engine's interface, for this alone.
#include "KeptVersions.h"

#include <firebird/Interface.h>

#include <stdexcept>

namespace odstest {

void ExecuteKeepingOlderVersions(const std::string& file, const std::string& sql) {
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper st(master->getStatus());
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IAttachment* att = nullptr;
    Firebird::ITransaction* tra = nullptr;
    try {
        dpb = master->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertTag(&st, isc_dpb_no_garbage_collect);
        att = master->getDispatcher()->attachDatabase(&st, file.c_str(), dpb->getBufferLength(&st),
                                                       dpb->getBuffer(&st));
        tra = att->startTransaction(&st, 0, nullptr);
        att->execute(&st, tra, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&st);
        tra = nullptr;
        att->detach(&st);
        att = nullptr;
        dpb->dispose();
        st.dispose();
    } catch (const Firebird::FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        if (tra) tra->release();
        if (att) att->release();
        if (dpb) dpb->dispose();
        st.dispose();
        throw std::runtime_error("engine failed on " + file + ": " + text);
    }
}

}  // namespace odstest
