#pragma once
// Where the conversion reads its rows: the pages of a file on this computer,
// read directly, or a database on a server that its engine reads. The copier
// and the accounting see only this.
#include <cstdint>
#include <string>
#include <vector>

namespace dbx {

class TDataSet;

// What damage in the origin's file cost the table being read: the rows left
// out, and the values set to null in rows that were kept.
struct TOriginDamage {
    std::vector<std::string> Pages;  // one Portuguese line per damaged page
    int64_t RowsLost = 0;            // the losses known
    bool LossUnknown = false;        // a page whose records could not be counted
    int64_t ValuesLost = 0;
    bool Empty() const { return Pages.empty(); }
};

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
    // The damage the last query opened has met so far (whole once it reached
    // its end); it stays after CloseQuery. An origin the engine reads has none
    // to tell: the engine fails the query instead.
    virtual TOriginDamage Damage() const { return {}; }
};

}  // namespace dbx
