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

    // Several rows in one statement: an EXECUTE BLOCK of their INSERTs pays
    // the engine's work per statement once for all of them, and either every
    // row goes in or none does.
    struct RowRef {
        const std::vector<uint8_t>* data;
        const std::vector<std::string>* blobs;
    };
    // How many of the `available` rows from `rows` go as one block: a full
    // block of rows with the same non-null columns, or 0 (one by one). Blocks
    // rest for a while after one is refused, and for good for a set of columns
    // whose block the engine cannot take.
    int BlockRows(const RowRef* rows, int available);
    // Sends the rows BlockRows chose as one block. False when the engine
    // cannot take such a block (the rows then go one by one); otherwise its
    // refusal is set, as Send returns it, or null when every row went in. A
    // refused block leaves no row behind.
    bool SendBlock(const RowRef* rows, int n, Firebird::ITransaction* tra, Firebird::IStatus*& refusal);

private:
    struct PreparedInsert {
        StatementHandle stmt;
        MetadataHandle meta;
        std::vector<unsigned> cols;  // column indexes, in order
        std::vector<unsigned> offsets, nullOffsets;
        std::vector<uint8_t> msg;
    };
    struct PreparedBlock {
        int rows = 0;      // rows per block; 0: this set of columns goes one by one
        bool tried = false;
        StatementHandle stmt;
        MetadataHandle meta;
        std::vector<unsigned> offsets, nullOffsets;  // per row, then per column
        std::vector<uint8_t> msg;
    };
    PreparedInsert& Prepare(Firebird::ITransaction* tra);
    // The non-null columns of a row, as FKey.
    void KeyOf(const std::vector<uint8_t>& row);
    // Copies the row's values into a message at the given places, its blobs created in `tra`.
    void Fill(const PreparedInsert& p, const std::vector<uint8_t>& row, const std::vector<std::string>& blobs,
              Firebird::ITransaction* tra, uint8_t* msg, const unsigned* offsets, const unsigned* nullOffsets);
    PreparedBlock& Block();
    void PrepareBlock(PreparedBlock& b, const PreparedInsert& p, Firebird::ITransaction* tra);

    std::map<std::string, PreparedInsert> FByColumns;  // by FKey
    std::map<std::string, PreparedBlock> FBlocks;      // by FKey
    int FBlocksRest = 0;  // rows still to go one by one after a refused block
    std::string FKey;  // '1' per non-null column of the row being sent; reused
    CheckedStatus FRefusal;  // the last row's refusal; reused
};

}  // namespace dbx
