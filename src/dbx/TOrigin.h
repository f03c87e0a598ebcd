#pragma once
// Where the conversion reads its rows: a database the engine opens, or the
// pages of a file an older engine wrote, read directly. The copier and the
// accounting see only this.
#include <cstdint>
#include <string>

namespace dbx {

class TDataSet;

class TOrigin {
public:
    virtual ~TOrigin() = default;

    // Opens the origin when it is not open yet.
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    // True when the rows come from the file's pages rather than from the engine.
    virtual bool ReadsPages() const = 0;
    // The origin's on-disk structure as "11.2", when it reads pages.
    virtual std::string Structure() const { return std::string(); }

    // Rows the query gives; fails as opening it would (a table the origin lacks
    // is the engine's SQL code -204 on both kinds).
    virtual int64_t RecordCount(const std::string& sql) = 0;
    // Runs the query and stands on its first row. One query at a time.
    virtual TDataSet& OpenQuery(const std::string& sql) = 0;
    virtual void CloseQuery() = 0;
};

}  // namespace dbx
