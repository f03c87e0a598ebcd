#include "dbx/TSQLConnection.h"

#include <ibase.h>

#include <algorithm>
#include <cstdlib>

#include "dbx/Engine.h"
#include "dbx/TDBXError.h"
#include "dbx/TDataSet.h"

namespace dbx {

TDBXTransaction::TDBXTransaction(TSQLConnection* owner)
    : FOwner(owner), FImpl(std::make_unique<TransactionImpl>()) {}

TDBXTransaction::~TDBXTransaction() {
    if (FImpl->tra) {
        // A handle dropped without commit: undo its work rather than leave it open.
        try {
            Status st;
            FImpl->tra->rollback(&st);
        } catch (const Firebird::FbException&) {
            FImpl->tra->release();
        }
        FImpl->tra = nullptr;
    }
    if (FOwner && FOwner->FActive == this) FOwner->FActive = nullptr;
}

TSQLConnection::TSQLConnection() : FAtt(std::make_unique<AttachmentImpl>()) {}

TSQLConnection::~TSQLConnection() {
    try {
        Close();
    } catch (...) {
    }
}

bool TSQLConnection::Connected() const { return FAtt->att != nullptr; }

void TSQLConnection::Open() {
    if (Connected()) return;
    if (BeforeConnect) BeforeConnect(this);
    const std::string database = Params.Values("Database");
    const std::string user = Params.Values("User_Name");
    const std::string password = Params.Values("Password");
    FAtt->att = Guarded([&] {
        Status st;
        Firebird::IXpbBuilder* dpb =
            Fb::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        try {
            if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
            if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
            // Optional page cache of this attachment only; the file keeps its own setting.
            const std::string buffers = Params.Values("PageBuffers");
            if (!buffers.empty()) dpb->insertInt(&st, isc_dpb_num_buffers, std::atoi(buffers.c_str()));
            Firebird::IAttachment* att = Fb::Provider()->attachDatabase(
                &st, database.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            dpb->dispose();
            return att;
        } catch (...) {
            dpb->dispose();
            throw;
        }
    });
}

void TSQLConnection::RegisterClient(TDataSet* ds) {
    if (std::find(FClients.begin(), FClients.end(), ds) == FClients.end()) FClients.push_back(ds);
}

void TSQLConnection::UnregisterClient(TDataSet* ds) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), ds), FClients.end());
}

void TSQLConnection::Close() {
    if (!Connected()) return;
    // A dataset left open holds a statement and a transaction of this attachment.
    for (TDataSet* ds : std::vector<TDataSet*>(FClients)) {
        try {
            ds->Close();
        } catch (const Exception&) {
        }
    }
    FClients.clear();
    if (FActive && FActive->FImpl->tra) {
        try {
            Status st;
            FActive->FImpl->tra->rollback(&st);
        } catch (const Firebird::FbException&) {
            FActive->FImpl->tra->release();
        }
        FActive->FImpl->tra = nullptr;
    }
    FActive = nullptr;
    Firebird::IAttachment* att = FAtt->att;
    FAtt->att = nullptr;
    try {
        Status st;
        att->detach(&st);
    } catch (const Firebird::FbException& e) {
        att->release();
        RaiseEngine(e);
    }
}

AttachmentImpl& TSQLConnection::Attachment() {
    Open();
    return *FAtt;
}

TransactionImpl* TSQLConnection::ActiveTransaction() const {
    return FActive && FActive->FImpl->tra ? FActive->FImpl.get() : nullptr;
}

int TSQLConnection::ExecuteDirect(const std::string& sql) {
    Firebird::IAttachment* att = Attachment().att;
    TransactionImpl* active = ActiveTransaction();
    Firebird::ITransaction* tra = active ? active->tra : StartTransaction(att);
    return Guarded([&] {
        Firebird::IStatement* stmt = nullptr;
        try {
            Status st;
            stmt = att->prepare(&st, tra, 0, sql.c_str(), 3, 0);
            Firebird::IMessageMetadata* out = stmt->getOutputMetadata(&st);
            std::vector<unsigned char> outBuf(out->getMessageLength(&st));
            stmt->execute(&st, tra, nullptr, nullptr, out, outBuf.data());
            out->release();
            int affected = static_cast<int>(stmt->getAffectedRecords(&st));
            stmt->free(&st);
            stmt = nullptr;
            if (!active) tra->commit(&st);
            return affected;
        } catch (const Firebird::FbException&) {
            if (stmt) stmt->release();
            if (!active) {
                try {
                    Status st2;
                    tra->rollback(&st2);
                } catch (const Firebird::FbException&) {
                    tra->release();
                }
            }
            throw;
        }
    });
}

TDBXTransaction* TSQLConnection::BeginTransaction() {
    Firebird::IAttachment* att = Attachment().att;
    auto* t = new TDBXTransaction(this);
    try {
        t->FImpl->tra = StartTransaction(att);
    } catch (...) {
        delete t;
        throw;
    }
    FActive = t;
    return t;
}

void TSQLConnection::CommitFreeAndNil(TDBXTransaction*& t) {
    if (!t) return;
    if (t->FImpl->tra) {
        Guarded([&] {
            Status st;
            t->FImpl->tra->commit(&st);
        });
        t->FImpl->tra = nullptr;
    }
    delete t;
    t = nullptr;
}

void TSQLConnection::RollbackFreeAndNil(TDBXTransaction*& t) {
    if (!t) return;
    if (t->FImpl->tra) {
        Firebird::ITransaction* tra = t->FImpl->tra;
        t->FImpl->tra = nullptr;
        try {
            Status st;
            tra->rollback(&st);
        } catch (const Firebird::FbException& e) {
            tra->release();
            delete t;
            t = nullptr;
            RaiseEngine(e);
        }
    }
    delete t;
    t = nullptr;
}

}  // namespace dbx
