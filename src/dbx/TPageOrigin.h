#pragma once
// The origin as a file on this computer, read from its pages without the
// engine (see ods/Database.h), whichever engine wrote it. It answers the queries the copier makes of
// a table, `select * from T`, and refuses any other.
#include <map>
#include <memory>
#include <string>

#include "dbx/OpenCheck.h"
#include "dbx/TOrigin.h"
#include "dbx/TPageTable.h"

namespace ods {
class TDatabase;
struct TTable;
}  // namespace ods

namespace dbx {

class TPageOrigin : public TOrigin {
public:
    explicit TPageOrigin(std::string file);
    ~TPageOrigin() override;

    void Connect() override;
    void Disconnect() override;
    bool Connected() const override { return FDb != nullptr; }
    bool ReadsPages() const override { return true; }
    std::string Structure() const override;
    int64_t RecordCount(const std::string& sql) override;
    TDataSet& OpenQuery(const std::string& sql) override;
    void CloseQuery() override;
    TOriginDamage Damage() const override;

private:
    // The table a query names, as the engine would find it; fails as the
    // engine fails for a table it does not know, in a text that wraps the
    // query after `wrapped` characters.
    const ods::TTable& TableOf(const std::string& sql, size_t wrapped = 0);

    std::string FFile;
    std::unique_ptr<ods::TDatabase> FDb;
    TPageTable FRows;
    std::map<std::string, int64_t> FCounts;  // the file does not change: each table is counted once
};

// Whether a file is one this origin reads: a local file (never a server's)
// whose header says an on-disk structure the reader knows (10, 11 or 12).
bool ReadFromPages(const std::string& file);

// Opens such a file with the reader and closes it at once: whether it can be
// read, and if not, why. Nothing is written.
TOpenCheck CheckPagesOpen(const std::string& file);

}  // namespace dbx
