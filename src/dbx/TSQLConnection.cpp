// The connection: attachment on first use, transactions by handle, direct execution.
#include "dbx/TSQLConnection.h"

#include <ibase.h>

#include <algorithm>
#include <cstdlib>

#include "dbx/Engine.h"
#include "dbx/Handles.h"
#include "dbx/TDBXError.h"
#include "dbx/TDataSet.h"

namespace dbx {

TDBXTransaction::TDBXTransaction(TSQLConnection* owner)
    : FOwner(owner), FImpl(std::make_unique<TransactionImpl>()) {}

TDBXTransaction::~TDBXTransaction() {
    // A handle dropped without commit: its owner undoes its work rather than leave it open.
    FImpl->tra.reset();
    if (FOwner && FOwner->FActive == this) FOwner->FActive = nullptr;
}

TSQLConnection::TSQLConnection() : FAtt(std::make_unique<AttachmentImpl>()) {}

TSQLConnection::~TSQLConnection() {
    try {
        Close();
    } catch (...) {
    }
}

bool TSQLConnection::Connected() const { return static_cast<bool>(FAtt->att); }

void TSQLConnection::Open() {
    if (Connected()) return;
    if (BeforeConnect) BeforeConnect(this);
    const std::string database = Params.Values("Database");
    const std::string user = Params.Values("User_Name");
    const std::string password = Params.Values("Password");
    FAtt->att = Guarded([&] {
        Status st;
        Owned<Firebird::IXpbBuilder> dpb(Fb::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
        if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
        if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
        // Optional page cache, for this opening of the database only; the file
        // keeps its own setting. An engine that shares one cache among the
        // attachments of a process takes it only as the configuration of the
        // database it opens (the number of buffers alone it ignores); the others
        // take the number of buffers.
        const std::string buffers = Params.Values("PageBuffers");
        if (!buffers.empty()) {
            const int pages = std::atoi(buffers.c_str());
            dpb->insertInt(&st, isc_dpb_num_buffers, pages);
            dpb->insertString(&st, isc_dpb_config, ("DefaultDbCachePages = " + std::to_string(pages)).c_str());
        }
        return AttachmentHandle(Fb::Attach(st, database, dpb.get()));
    });
}

void TSQLConnection::RegisterClient(TDataSet* ds) {
    if (std::find(FClients.begin(), FClients.end(), ds) == FClients.end()) FClients.push_back(ds);
}

void TSQLConnection::UnregisterClient(TDataSet* ds) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), ds), FClients.end());
}

void TSQLConnection::LetClientsGo() {
    // A dataset left open holds a statement and a transaction of this attachment;
    // the engine drops only a database whose attachment has no transaction left.
    for (TDataSet* ds : std::vector<TDataSet*>(FClients)) {
        try {
            ds->Close();
        } catch (const Exception&) {
        }
    }
    FClients.clear();
    if (FActive) FActive->FImpl->tra.reset();
    FActive = nullptr;
}

void TSQLConnection::Close() {
    if (!Connected()) return;
    LetClientsGo();
    // A detach that fails still lets the handle go: the connection is closed either way.
    AttachmentHandle att = std::move(FAtt->att);
    try {
        Guarded([&] { Detach(att); });
    } catch (const TDBXError& E) {
        // A link already broken was told where it broke; detaching it can only fail again.
        if (!E.ConnectionLost()) throw;
    }
}

void TSQLConnection::Drop() {
    if (!Connected()) return;
    LetClientsGo();
    AttachmentHandle att = std::move(FAtt->att);
    Guarded([&] { att.End([](Firebird::IAttachment* p) { Status st; p->dropDatabase(&st); }); });
}

AttachmentImpl& TSQLConnection::Attachment() {
    Open();
    return *FAtt;
}

TransactionImpl* TSQLConnection::ActiveTransaction() const {
    return FActive && FActive->FImpl->tra ? FActive->FImpl.get() : nullptr;
}

TransactionInUse UseTransaction(TSQLConnection& connection) {
    Firebird::IAttachment* att = connection.Attachment().att.get();
    TransactionInUse t;
    if (TransactionImpl* active = connection.ActiveTransaction()) {
        t.tra = active->tra.get();
    } else {
        t.own = StartTransaction(att);
        t.tra = t.own.get();
    }
    return t;
}

int TSQLConnection::ExecuteDirect(const std::string& sql) {
    Firebird::IAttachment* att = Attachment().att.get();
    TransactionInUse t = UseTransaction(*this);
    Firebird::ITransaction* tra = t.tra;
    // Every handle has its owner: a failure anywhere frees the statement and
    // rolls back a transaction begun here.
    return Guarded([&] {
        Status st;
        StatementHandle stmt(att->prepare(&st, tra, 0, sql.c_str(), 3, 0));
        MetadataHandle out(stmt->getOutputMetadata(&st));
        std::vector<unsigned char> outBuf(out->getMessageLength(&st));
        stmt->execute(&st, tra, nullptr, nullptr, out.get(), outBuf.data());
        const int affected = static_cast<int>(stmt->getAffectedRecords(&st));
        Free(stmt);
        t.CommitOwn();
        return affected;
    });
}

TDBXTransaction* TSQLConnection::BeginTransaction() {
    Firebird::IAttachment* att = Attachment().att.get();
    auto t = std::unique_ptr<TDBXTransaction>(new TDBXTransaction(this));
    t->FImpl->tra = StartTransaction(att);
    FActive = t.get();
    return t.release();
}

void TSQLConnection::CommitFreeAndNil(TDBXTransaction*& t) {
    if (!t) return;
    // A failed commit keeps the handle with its owner, which rolls it back when freed.
    Guarded([&] { Commit(t->FImpl->tra); });
    delete t;
    t = nullptr;
}

void TSQLConnection::RollbackFreeAndNil(TDBXTransaction*& t) {
    if (!t) return;
    std::unique_ptr<TDBXTransaction> owner(t);
    t = nullptr;
    Guarded([&] { Rollback(owner->FImpl->tra); });
}

}  // namespace dbx
