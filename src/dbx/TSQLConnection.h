#pragma once
// A connection to one database through the embedded engine, opened on first use.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/TStringList.h"

namespace dbx {

class TDataSet;
struct AttachmentImpl;
struct TransactionImpl;
class TSQLConnection;

// A transaction begun explicitly, committed and released by its handle.
class TDBXTransaction {
public:
    ~TDBXTransaction();
    TDBXTransaction(const TDBXTransaction&) = delete;
    TDBXTransaction& operator=(const TDBXTransaction&) = delete;

private:
    friend class TSQLConnection;
    explicit TDBXTransaction(TSQLConnection* owner);
    TSQLConnection* FOwner;
    std::unique_ptr<TransactionImpl> FImpl;
};

class TSQLConnection {
public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    // name=value entries read here: User_Name, Password, Database (the file path,
    // or host:path of a server) and PageBuffers (the pages the engine caches for
    // the database when this attachment is the one that opens it; the file's
    // own setting is untouched); other entries are kept for whoever reads the list.
    TStringList Params;
    std::string ConnectionName;
    bool LoginPrompt = false;
    // Runs just before every connect; typically fills in Params "Database".
    std::function<void(TSQLConnection*)> BeforeConnect;

    bool Connected() const;
    // Connects if not connected (BeforeConnect first). Fails with TDBXError.
    void Open();
    // Disconnects; rolls back a transaction still open. Closing a closed
    // connection does nothing; closing one whose link to its server broke
    // does not fail again.
    void Close();
    // Removes the database and disconnects: the engine deletes the file without
    // writing its cached pages (what a disk with no room left cannot take).
    // A connection that is not open removes nothing. Fails with TDBXError; the
    // connection is closed either way.
    void Drop();

    // One-off statement without parameters, in the open transaction or in one
    // of its own that commits at once. Returns the rows affected.
    int ExecuteDirect(const std::string& sql);

    // Read committed, waiting on locks. While it is open, every statement of this
    // connection (queries, applies) runs in it.
    TDBXTransaction* BeginTransaction();
    void CommitFreeAndNil(TDBXTransaction*& t);
    void RollbackFreeAndNil(TDBXTransaction*& t);
    bool InTransaction() const { return FActive != nullptr; }

    // Engine handles for the rest of src/dbx.
    AttachmentImpl& Attachment();
    TransactionImpl* ActiveTransaction() const;
    // Datasets open on this connection; closing the connection closes them first.
    void RegisterClient(TDataSet* ds);
    void UnregisterClient(TDataSet* ds);

private:
    friend class TDBXTransaction;
    // Closes the datasets and the transaction open on the attachment, before it goes.
    void LetClientsGo();
    std::vector<TDataSet*> FClients;
    std::unique_ptr<AttachmentImpl> FAtt;
    TDBXTransaction* FActive = nullptr;
};

}  // namespace dbx
