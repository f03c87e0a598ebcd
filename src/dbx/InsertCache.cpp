// The prepared INSERTs of a buffered dataset and the sending of one row (see InsertCache.h).
#include "dbx/InsertCache.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "base/Text.h"

namespace dbx {

namespace {
// What a block statement may hold: the engine takes at most 64 KB of text and
// of message; a batch never has more than 50 rows.
constexpr size_t kBlockText = 60000;
constexpr size_t kBlockMessage = 60000;
constexpr int kBlockRowsMax = 50;
// Rows sent one by one after a refused block, before blocks are tried again:
// a table where many rows are refused would otherwise pay each block twice.
constexpr int kRestAfterRefusal = 1000;
}  // namespace

void InsertCache::Clear() {
    FBlocks.clear();
    FBlocksRest = 0;
    FByColumns.clear();
    rowMeta.reset();
    columns.clear();
    att = nullptr;
}

InsertCache::PreparedInsert& InsertCache::Prepare(Firebird::ITransaction* tra) {
    auto it = FByColumns.find(FKey);
    if (it != FByColumns.end()) return it->second;
    PreparedInsert p;
    std::string names, marks;
    for (unsigned i = 0; i < columns.size(); ++i) {
        if (FKey[i] != '1') continue;
        p.cols.push_back(i);
        names += (names.empty() ? "" : ", ") + base::QuotedSqlName(columns[i].Name);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "insert into " + table + " (" + names + ") values (" + marks + ")";
    Guarded([&] {
        Status st;
        Owned<Firebird::IMetadataBuilder> b(rowMeta->getBuilder(&st));
        for (unsigned i = static_cast<unsigned>(columns.size()); i-- > 0;)
            if (FKey[i] != '1') b->remove(&st, i);
        p.meta.reset(b->getMetadata(&st));
        p.msg.assign(p.meta->getMessageLength(&st), 0);
        for (unsigned j = 0; j < p.cols.size(); ++j) {
            p.offsets.push_back(p.meta->getOffset(&st, j));
            p.nullOffsets.push_back(p.meta->getNullOffset(&st, j));
        }
        p.stmt.reset(att->prepare(&st, tra, 0, sql.c_str(), 3, 0));
    });
    return FByColumns.emplace(FKey, std::move(p)).first->second;
}

void InsertCache::KeyOf(const std::vector<uint8_t>& row) {
    const size_t n = columns.size();
    FKey.assign(n, '0');
    for (size_t i = 0; i < n; ++i) {
        int16_t ind;
        std::memcpy(&ind, row.data() + columns[i].NullOffset, sizeof ind);
        if (ind == 0) FKey[i] = '1';
    }
}

void InsertCache::Fill(const PreparedInsert& p, const std::vector<uint8_t>& row, const std::vector<std::string>& blobs,
                       Firebird::ITransaction* tra, uint8_t* msg, const unsigned* offsets,
                       const unsigned* nullOffsets) {
    Status st;
    for (size_t j = 0; j < p.cols.size(); ++j) {
        const TColumnInfo& c = columns[p.cols[j]];
        uint8_t* dst = msg + offsets[j];
        const int16_t notNull = 0;
        std::memcpy(msg + nullOffsets[j], &notNull, sizeof notNull);
        if (c.SqlType == SQL_BLOB) {
            // The blob is created in the transaction of the insert that refers to it.
            const std::string& value = blobs[c.Index];
            ISC_QUAD id;
            BlobHandle blob(att->createBlob(&st, tra, &id, 0, nullptr));
            for (size_t done = 0; done < value.size();) {
                const unsigned chunk = static_cast<unsigned>(std::min<size_t>(value.size() - done, 32768));
                blob->putSegment(&st, chunk, value.data() + done);
                done += chunk;
            }
            dbx::Close(blob);
            std::memcpy(dst, &id, sizeof id);
        } else {
            unsigned size = SlotSize(c.SqlType, c.Length);
            if (c.SqlType == SQL_VARYING) {
                uint16_t len;
                std::memcpy(&len, row.data() + c.Offset, 2);
                size = 2u + len;
            }
            std::memcpy(dst, row.data() + c.Offset, size);
        }
    }
}

Firebird::IStatus* InsertCache::Send(const std::vector<uint8_t>& row, const std::vector<std::string>& blobs,
                                     Firebird::ITransaction* tra) {
    if (FBlocksRest > 0) --FBlocksRest;
    KeyOf(row);
    PreparedInsert& p = Prepare(tra);
    Fill(p, row, blobs, tra, p.msg.data(), p.offsets.data(), p.nullOffsets.data());
    FRefusal.init();
    p.stmt->execute(&FRefusal, tra, p.meta.get(), p.msg.data(), nullptr, nullptr);
    return FRefusal.Failed() ? &FRefusal : nullptr;
}

InsertCache::PreparedBlock& InsertCache::Block() {
    auto it = FBlocks.find(FKey);
    if (it != FBlocks.end()) return it->second;
    // Rows per block, from what one row adds to the statement's text and message.
    PreparedBlock b;
    size_t text = 0, message = 0;
    unsigned k = 0;
    for (unsigned i = 0; i < columns.size(); ++i) {
        if (FKey[i] != '1') continue;
        ++k;
        // "p<n> type of column <table>.<column> = ?, " and ":p<n>, " and the column's name again
        text += 2 * (8 + base::QuotedSqlName(columns[i].Name).size()) + 24 + table.size() + 8;
        message += SlotSize(columns[i].SqlType, columns[i].Length) + 2 + 8;
    }
    text += table.size() + 40;
    if (k > 0) b.rows = static_cast<int>(std::min({size_t(kBlockRowsMax), kBlockText / text, kBlockMessage / message}));
    if (b.rows < 2) b.rows = 0;
    return FBlocks.emplace(FKey, std::move(b)).first->second;
}

int InsertCache::BlockRows(const RowRef* rows, int available) {
    if (FBlocksRest > 0 || available < 2) return 0;
    KeyOf(*rows[0].data);
    const std::string key = FKey;
    const int n = Block().rows;
    if (n < 2 || available < n) return 0;
    for (int r = 1; r < n; ++r) {
        KeyOf(*rows[r].data);
        if (FKey != key) return 0;
    }
    return n;
}

void InsertCache::PrepareBlock(PreparedBlock& b, const PreparedInsert& p, Firebird::ITransaction* tra) {
    b.tried = true;
    const unsigned k = static_cast<unsigned>(p.cols.size());
    const unsigned n = static_cast<unsigned>(b.rows);
    std::string params, body, names;
    for (unsigned j = 0; j < k; ++j) names += (j ? ", " : "") + base::QuotedSqlName(columns[p.cols[j]].Name);
    for (unsigned r = 0; r < n; ++r) {
        std::string values;
        for (unsigned j = 0; j < k; ++j) {
            const std::string name = "p" + std::to_string(r * k + j);
            params += (params.empty() ? "" : ", ") + name + " type of column " + table + "." +
                      base::QuotedSqlName(columns[p.cols[j]].Name) + " = ?";
            values += (j ? ", :" : ":") + name;
        }
        body += "insert into " + table + " (" + names + ") values (" + values + ");\n";
    }
    const std::string sql = "execute block (" + params + ") as begin\n" + body + "end";
    try {
        Guarded([&] {
            Status st;
            // The message: the single row's layout, once per row.
            Owned<Firebird::IMetadataBuilder> mb(Fb::Master()->getMetadataBuilder(&st, n * k));
            for (unsigned r = 0; r < n; ++r)
                for (unsigned j = 0; j < k; ++j) {
                    const unsigned f = r * k + j;
                    mb->setType(&st, f, p.meta->getType(&st, j) | 1);
                    mb->setSubType(&st, f, p.meta->getSubType(&st, j));
                    mb->setLength(&st, f, p.meta->getLength(&st, j));
                    mb->setScale(&st, f, p.meta->getScale(&st, j));
                    mb->setCharSet(&st, f, p.meta->getCharSet(&st, j));
                }
            b.meta.reset(mb->getMetadata(&st));
            b.msg.assign(b.meta->getMessageLength(&st), 0);
            for (unsigned f = 0; f < n * k; ++f) {
                b.offsets.push_back(b.meta->getOffset(&st, f));
                b.nullOffsets.push_back(b.meta->getNullOffset(&st, f));
            }
            b.stmt.reset(att->prepare(&st, tra, 0, sql.c_str(), 3, 0));
        });
    } catch (const std::exception&) {
        // Too large or not taken for this table: its rows go one by one.
        b.rows = 0;
        b.stmt.reset();
    }
}

bool InsertCache::SendBlock(const RowRef* rows, int n, Firebird::ITransaction* tra, Firebird::IStatus*& refusal) {
    refusal = nullptr;
    KeyOf(*rows[0].data);
    PreparedInsert& p = Prepare(tra);
    PreparedBlock& b = Block();
    if (!b.tried) PrepareBlock(b, p, tra);
    if (b.rows != n || !b.stmt) return false;
    FRefusal.init();
    const size_t k = p.cols.size();
    for (int r = 0; r < n; ++r)
        Fill(p, *rows[r].data, *rows[r].blobs, tra, b.msg.data(), b.offsets.data() + r * k,
             b.nullOffsets.data() + r * k);
    b.stmt->execute(&FRefusal, tra, b.meta.get(), b.msg.data(), nullptr, nullptr);
    if (FRefusal.Failed()) {
        FBlocksRest = kRestAfterRefusal;
        refusal = &FRefusal;
    }
    return true;
}

}  // namespace dbx
