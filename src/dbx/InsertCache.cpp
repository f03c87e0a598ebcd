// The prepared INSERTs of a buffered dataset and the sending of one row (see InsertCache.h).
#include "dbx/InsertCache.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "base/Text.h"

namespace dbx {

void InsertCache::Clear() {
    FByColumns.clear();
    rowMeta.reset();
    columns.clear();
    att = nullptr;
}

// Looks up the statement for FKey, which Send sets first, and builds it on a miss. With columns A,
// B, C and FKey "101", the SQL names A and C and has two marks.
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
        // Fields are removed from the last one down, so each removal leaves the indexes still to
        // be visited unchanged.
        for (unsigned i = static_cast<unsigned>(columns.size()); i-- > 0;)
            if (FKey[i] != '1') b->remove(&st, i);
        p.meta.reset(b->getMetadata(&st));
        // The message buffer is zero-filled and sized to the reduced metadata, and every row with
        // this set of columns reuses it.
        p.msg.assign(p.meta->getMessageLength(&st), 0);
        for (unsigned j = 0; j < p.cols.size(); ++j) {
            p.offsets.push_back(p.meta->getOffset(&st, j));
            p.nullOffsets.push_back(p.meta->getNullOffset(&st, j));
        }
        p.stmt.reset(att->prepare(&st, tra, 0, sql.c_str(), 3, 0));
    });
    // If preparing threw, nothing is stored, so the next row with this key tries again.
    return FByColumns.emplace(FKey, std::move(p)).first->second;
}

Firebird::IStatus* InsertCache::Send(const std::vector<uint8_t>& row, const std::vector<std::string>& blobs,
                                     Firebird::ITransaction* tra) {
    const size_t n = columns.size();
    // An indicator of 0 marks a non-null value: a row whose second of three columns is null gets
    // the key "101".
    FKey.assign(n, '0');
    for (size_t i = 0; i < n; ++i) {
        int16_t ind;
        std::memcpy(&ind, row.data() + columns[i].NullOffset, sizeof ind);
        if (ind == 0) FKey[i] = '1';
    }
    PreparedInsert& p = Prepare(tra);
    Status st;
    for (size_t j = 0; j < p.cols.size(); ++j) {
        const TColumnInfo& c = columns[p.cols[j]];
        uint8_t* dst = p.msg.data() + p.offsets[j];
        const int16_t notNull = 0;
        std::memcpy(p.msg.data() + p.nullOffsets[j], &notNull, sizeof notNull);
        if (c.SqlType == SQL_BLOB) {
            // The blob is created in the transaction of the insert that refers to it.
            const std::string& value = blobs[c.Index];
            ISC_QUAD id;
            BlobHandle blob(att->createBlob(&st, tra, &id, 0, nullptr));
            // The blob is written in segments of at most 32768 bytes, so 70000 bytes go as 32768,
            // 32768 and 4464. A throw here leaves the BlobHandle to cancel the blob.
            for (size_t done = 0; done < value.size();) {
                const unsigned chunk = static_cast<unsigned>(std::min<size_t>(value.size() - done, 32768));
                blob->putSegment(&st, chunk, value.data() + done);
                done += chunk;
            }
            dbx::Close(blob);
            std::memcpy(dst, &id, sizeof id);
        } else {
            unsigned size = SlotSize(c.SqlType, c.Length);
            // A varying value copies only its 2-byte length and the bytes in use, so a length of 5
            // copies 7 bytes.
            if (c.SqlType == SQL_VARYING) {
                uint16_t len;
                std::memcpy(&len, row.data() + c.Offset, 2);
                size = 2u + len;
            }
            std::memcpy(dst, row.data() + c.Offset, size);
        }
    }
    // The status is cleared before each execute, so an earlier row's refusal cannot be read as
    // this row's.
    FRefusal.init();
    p.stmt->execute(&FRefusal, tra, p.meta.get(), p.msg.data(), nullptr, nullptr);
    return FRefusal.Failed() ? &FRefusal : nullptr;
}

}  // namespace dbx
