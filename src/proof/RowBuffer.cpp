// A writable row of a table's columns (see RowBuffer.h).
#include "proof/RowBuffer.h"

#include <algorithm>
#include <cstring>

namespace proof {

TRowBuffer::TRowBuffer(const dbx::TDataSet& like) {
    std::vector<dbx::TColumnInfo> columns;
    size_t size = 0, blobs = 0;
    for (int i = 0; i < like.FieldCount(); ++i) {
        const dbx::TColumnInfo& c = like.Fields(i)->Info();
        columns.push_back(c);
        // A value's slot is at most its length plus a 2-byte count (VARCHAR), or 8 bytes.
        size = std::max({size, size_t(c.Offset) + c.Length + 8, size_t(c.NullOffset) + 2});
        blobs = std::max(blobs, size_t(c.Index) + 1);
    }
    FData.assign(size, 0);
    FBlobs.assign(blobs, std::string());
    CreateFields(columns);
    FActive = true;
    FEof = false;
    ClearRow();
}

void TRowBuffer::ClearRow() {
    for (const auto& f : FFields) f->Clear();
}

}  // namespace proof
