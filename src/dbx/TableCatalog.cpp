// One table's key columns and columns with defaults, read from the catalogue.
#include "dbx/TableCatalog.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/Text.h"

namespace dbx {

namespace {
// The catalogue's spelling of a table name: quoted names as written, others in upper case.
std::string CatalogName(const std::string& table) {
    // A name in double quotes keeps its case without the quotes, so a quoted "Pedidos" looks up
    // Pedidos, while an unquoted pedidos looks up PEDIDOS.
    if (table.size() >= 2 && table.front() == '"' && table.back() == '"') return table.substr(1, table.size() - 2);
    return base::UpperCase(table);
}
}  // namespace

TTableCatalog ReadTableCatalog(Firebird::IAttachment* att, Firebird::ITransaction* tra, const std::string& table) {
    // Each row is one column of the table with three values: its trimmed name, 1 when the column
    // or its domain has a default, and its segment position in the primary key's index. That
    // position is null when the column is outside the key. A table the catalogue lacks yields no
    // rows, so both lists come back empty.
    const std::string sql =
        "select cast(trim(rf.rdb$field_name) as varchar(63) character set none), "
        "  iif(rf.rdb$default_value is not null or f.rdb$default_value is not null, 1, 0), "
        "  (select first 1 s.rdb$field_position from rdb$relation_constraints rc "
        "     join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
        "    where rc.rdb$relation_name = rf.rdb$relation_name and rc.rdb$constraint_type = 'PRIMARY KEY' "
        "      and s.rdb$field_name = rf.rdb$field_name) "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = " + base::QuotedSqlText(CatalogName(table));
    return Guarded([&] {
        Status st;
        StatementHandle stmt(att->prepare(&st, tra, 0, sql.c_str(), 3, 0));
        MetadataHandle meta(stmt->getOutputMetadata(&st));
        std::vector<uint8_t> buf(meta->getMessageLength(&st));
        // The offsets come from the prepared statement's output metadata, so the reads below
        // follow the engine's message layout rather than fixed positions.
        const unsigned nameAt = meta->getOffset(&st, 0), defaultAt = meta->getOffset(&st, 1);
        const unsigned keyAt = meta->getOffset(&st, 2), keyNullAt = meta->getNullOffset(&st, 2);
        ResultSetHandle rs(stmt->openCursor(&st, tra, nullptr, nullptr, meta.get(), 0));
        TTableCatalog r;
        std::vector<std::pair<int16_t, std::string>> keys;
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) {
            uint16_t len;
            // A VARCHAR in the message is a 2-byte length followed by that many bytes.
            std::memcpy(&len, buf.data() + nameAt, 2);
            std::string name(reinterpret_cast<const char*>(buf.data() + nameAt + 2), len);
            int32_t hasDefault;
            std::memcpy(&hasDefault, buf.data() + defaultAt, 4);
            if (hasDefault) r.WithDefault.push_back(name);
            int16_t keyNull, position;
            std::memcpy(&keyNull, buf.data() + keyNullAt, 2);
            std::memcpy(&position, buf.data() + keyAt, 2);
            // Key columns are gathered with their positions first, because the query states no
            // order for its rows.
            if (!keyNull) keys.emplace_back(position, name);
        }
        Close(rs);
        Free(stmt);
        // Sorting the pairs by position puts the key in its index order. Segments B at 0 and A at
        // 1 give KeyColumns B, A, whatever order the columns come in.
        std::sort(keys.begin(), keys.end());
        for (auto& k : keys) r.KeyColumns.push_back(std::move(k.second));
        return r;
    });
}

}  // namespace dbx
