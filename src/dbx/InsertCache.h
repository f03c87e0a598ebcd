#pragma once
// The insert cache of a buffered dataset: one INSERT per set of non-null
// columns, prepared once and reused for every row with that set, and the
// sending of one buffered row through it. Private to src/dbx.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dbx/Engine.h"
#include "dbx/Handles.h"
#include "dbx/TColumnInfo.h"

namespace dbx {

class InsertCache {
public:
    ~InsertCache() { Clear(); }

    // What the dataset learnt at open: the attachment, the layout of a buffered
    // row, its columns and the table's name.
    Firebird::IAttachment* att = nullptr;
    MetadataHandle rowMeta;
    std::vector<TColumnInfo> columns;
    std::string table;

    // Forgets the table and frees every prepared statement.
    void Clear();

    // Inserts one buffered row (its value buffer, and the values of its blob
    // columns) naming its non-null columns; its blobs are created in the same
    // transaction. A statement that cannot be prepared fails as TDBXError. The
    // engine's refusal of the row itself is returned, for the caller to
    // reconcile (valid until the next Send); nothing when the row went in. A
    // blob the engine cannot write comes as Firebird::FbException.
    Firebird::IStatus* Send(const std::vector<uint8_t>& row, const std::vector<std::string>& blobs,
                            Firebird::ITransaction* tra);

private:
    struct PreparedInsert {
        StatementHandle stmt;
        MetadataHandle meta;
        std::vector<unsigned> cols;  // column indexes, in order
        std::vector<unsigned> offsets, nullOffsets;
        std::vector<uint8_t> msg;
    };
    PreparedInsert& Prepare(Firebird::ITransaction* tra);

    std::map<std::string, PreparedInsert> FByColumns;  // by FKey
    std::string FKey;  // '1' per non-null column of the row being sent; reused
    CheckedStatus FRefusal;  // the last row's refusal; reused
};

}  // namespace dbx
