// Tables through the engine, as CSV.
#include "EngineCsv.h"

#include <algorithm>
#include <stdexcept>

#include "base/Text.h"
#include "base/Win1252.h"
#include "dbx/TSQLQuery.h"
#include "lerbanco/CsvText.h"

namespace testdb {

namespace {
constexpr unsigned kOctets = 1;

// Texts arrive as the data layer gives them: UTF-8 from columns of other
// character sets, the bytes themselves from 8-bit ones (NONE read as Windows-1252).
std::string TextField(const dbx::TField& f, const dbx::Variant& v) {
    // A column whose character set id equals kOctets is written as hex of its raw bytes. Other
    // texts go through csvtext::Text, and bytes that are not already UTF-8 are first turned from
    // Windows-1252 into UTF-8.
    if (f.Info().CharSet == kOctets) return csvtext::Hex(v.StrValue());
    return csvtext::Text(v.IsUtf8() ? v.StrValue() : base::Win1252ToUtf8(v.StrValue()));
}

std::string Field(const dbx::TField& f) {
    const dbx::Variant v = f.AsVariant();
    // Each value kind maps to one csvtext function, and a null becomes an empty field. A kind
    // outside this switch reaches the throw below.
    switch (v.Kind()) {
        case dbx::VarKind::Null: return {};
        case dbx::VarKind::Integer: return csvtext::Exact(v.IntValue(), -v.Scale());
        // The flag passed to csvtext::Real is true only for a double column whose length is 4.
        case dbx::VarKind::Double: return csvtext::Real(v.DblValue(), f.Info().Length == 4);
        case dbx::VarKind::String: return TextField(f, v);
        case dbx::VarKind::Bytes: return csvtext::Hex(v.StrValue());
        case dbx::VarKind::Date: return csvtext::Date(v.DateValue());
        case dbx::VarKind::Time: return csvtext::Time(v.TimeValue());
        case dbx::VarKind::TimeStamp: return csvtext::Stamp(v.DateValue(), v.TimeValue());
        case dbx::VarKind::Boolean: return csvtext::Bool(v.BoolValue());
    }
    throw std::logic_error("a value of an unknown kind");
}

// RDB$DB_KEY: u16 relation id, a zero byte, bits 32-39, then the low 32 bits
// of the record number + 1, little-endian.
uint64_t RecordNumber(const std::string& key) {
    // A key that is not exactly 8 bytes long throws, naming its length.
    if (key.size() != 8) throw std::runtime_error("RDB$DB_KEY of " + std::to_string(key.size()) + " bytes");
    const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(key[i])); };
    // Bytes 4 to 7 give the low 32 bits, little-endian, and byte 3 gives bits 32 to 39; bytes 0 to
    // 2 are ignored. For bytes 4 to 7 of 05 00 00 00 and byte 3 of 00, n is 5 and the result is 4.
    const uint64_t n = b(4) | b(5) << 8 | b(6) << 16 | b(7) << 24 | b(3) << 32;
    return n - 1;
}

std::vector<std::string> Column(dbx::TSQLConnection& conn, const std::string& sql) {
    dbx::TSQLQuery q;
    q.SQLConnection = &conn;
    q.SetSQL(sql);
    std::vector<std::string> values;
    // Only the first field of each row is read, as text. A query that returns no rows gives an
    // empty vector.
    for (q.Open(); !q.Eof(); q.Next()) values.push_back(q.Fields(0)->AsVariant().StrValue());
    return values;
}
}  // namespace

EngineCsv::EngineCsv(const std::string& file) {
    // The connection is opened in the constructor and closed in the destructor, so the file stays
    // attached for the object's whole life.
    FConn.Params.SetValues("User_Name", "SYSDBA");
    FConn.Params.SetValues("Database", file);
    FConn.Open();
}

EngineCsv::~EngineCsv() { FConn.Close(); }

std::vector<std::string> EngineCsv::Tables() {
    std::vector<std::string> names = Column(FConn,
        "select trim(rdb$relation_name) from rdb$relations "
        "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null");
    // The trimmed names are sorted by byte order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> EngineCsv::StoredColumns(const std::string& table) {
    return Column(FConn,
        "select trim(rf.rdb$field_name) from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = " + base::QuotedSqlText(table) +
        " and f.rdb$computed_blr is null and f.rdb$dimensions is null "
        "order by rf.rdb$field_position");
}

std::string EngineCsv::Csv(const std::string& table, bool recordNumbers) {
    // With record numbers, T.RDB$DB_KEY is the first field selected. Each stored column follows
    // it, quoted and qualified with the alias T, with commas between them.
    std::string select = recordNumbers ? "T.RDB$DB_KEY" : "";
    for (const std::string& c : StoredColumns(table))
        select += (select.empty() ? "T." : ", T.") + base::QuotedSqlName(c);
    dbx::TSQLQuery q;
    q.SQLConnection = &FConn;
    q.SetSQL("select " + select + " from " + base::QuotedSqlName(table) + " T");
    q.Open();
    std::vector<std::string> fields;
    // first skips the key field, so that names and values start at the same field. In the header
    // the key's place is taken by "#".
    const int first = recordNumbers ? 1 : 0;
    if (recordNumbers) fields.push_back("#");
    for (int i = first; i < q.FieldCount(); ++i) fields.push_back(csvtext::Text(q.Fields(i)->FieldName()));
    std::string out;
    csvtext::AppendLine(out, fields);
    for (; !q.Eof(); q.Next()) {
        fields.clear();
        if (recordNumbers) fields.push_back(std::to_string(RecordNumber(q.Fields(0)->AsVariant().StrValue())));
        for (int i = first; i < q.FieldCount(); ++i) fields.push_back(Field(*q.Fields(i)));
        csvtext::AppendLine(out, fields);
    }
    return out;
}

uint64_t EngineCsv::Count(const std::string& table) {
    // The count is cast to varchar so that it comes back as text, which stoull then parses. at(0)
    // throws if no row is returned.
    return std::stoull(Column(FConn, "select cast(count(*) as varchar(20)) from " + base::QuotedSqlName(table)).at(0));
}

}  // namespace testdb
