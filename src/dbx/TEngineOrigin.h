#pragma once
// The origin as a database the engine opens (a file of its own on-disk
// structure, or a database on a server): queries on one connection.
#include "dbx/TOrigin.h"

namespace dbx {

class TSQLConnection;
class TSQLQuery;

class TEngineOrigin : public TOrigin {
public:
    // The connection and the two queries stay their owner's; the rows query
    // reads ahead on a thread of its own.
    TEngineOrigin(TSQLConnection& connection, TSQLQuery& rows, TSQLQuery& counts);

    void Connect() override;
    void Disconnect() override;
    bool Connected() const override;
    bool ReadsPages() const override { return false; }
    int64_t RecordCount(const std::string& sql) override;
    TDataSet& OpenQuery(const std::string& sql) override;
    void CloseQuery() override;

private:
    TSQLConnection& FConnection;
    TSQLQuery& FRows;
    TSQLQuery& FCounts;
};

}  // namespace dbx
