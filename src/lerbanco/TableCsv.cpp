// Tables from the reader as CSV.
#include "lerbanco/TableCsv.h"

#include <memory>

#include "lerbanco/CsvText.h"

namespace lerbanco {

namespace {
// OCTETS holds no characters: its texts, and text blobs declared in it, are written as bytes.
constexpr unsigned kOctets = 1;

// OCTETS text has no character set to convert from, so it is written as hex. Other character sets
// are converted to UTF-8 and quoted. A text the set cannot hold fails the read with EConvertError.
std::string TextOrHex(const std::string& bytes, unsigned charSet) {
    if (charSet == kOctets) return csvtext::Hex(bytes);
    return csvtext::Text(ods::TextToUtf8(bytes, charSet));
}
}  // namespace

// COMPUTED and ARRAY get their own explanation. Any other skipped type is named in parentheses.
std::vector<std::string> SkippedColumnNotes(const ods::TTable& table) {
    std::vector<std::string> notes;
    for (const ods::TSkippedColumn& s : table.Skipped) {
        const std::string why = s.Type == "COMPUTED" ? ": é calculada, e seu valor não fica gravado no arquivo."
                                : s.Type == "ARRAY"  ? ": é do tipo ARRAY, que o LerBanco não lê."
                                                     : " (" + s.Type + ").";
        notes.push_back("Aviso: a coluna " + table.Name + "." + s.Name + " fica de fora" + why);
    }
    return notes;
}

std::string HeaderLine(const ods::TTable& table) {
    std::vector<std::string> fields;
    for (const ods::TColumn& c : table.Columns) fields.push_back(csvtext::Text(c.Name));
    std::string line;
    csvtext::AppendLine(line, fields);
    return line;
}

// NULL gives an empty, unquoted field, which the quoting of every text keeps apart from an empty
// string. Integer types carry the column scale, so Int -5 with scale -2 prints as "-0.05".
std::string Field(const ods::TColumn& c, const ods::TValue& v) {
    if (v.Null) return {};
    switch (c.Type) {
        case ods::TType::Char:
        case ods::TType::VarChar: return TextOrHex(v.Bytes, c.CharSet);
        case ods::TType::SmallInt:
        case ods::TType::Integer:
        case ods::TType::BigInt: return csvtext::Exact(v.Int, c.Scale);
        // A dialect-1 NUMERIC stored as a double keeps its scale only as a hint.
        case ods::TType::Float: return csvtext::Real(v.Dbl, true);
        case ods::TType::Double: return csvtext::Real(v.Dbl, false);
        case ods::TType::Date: return csvtext::Date(v.Date);
        case ods::TType::Time: return csvtext::Time(v.Time);
        case ods::TType::Timestamp: return csvtext::Stamp(v.Date, v.Time);
        // Only blob sub-type 1 is text and goes through the column's character set. Every other
        // sub-type is hex.
        case ods::TType::Blob: return c.SubType == 1 ? TextOrHex(v.Bytes, c.CharSet) : csvtext::Hex(v.Bytes);
        case ods::TType::Boolean: return csvtext::Bool(v.Int != 0);
    }
    // A type outside the switch gives an empty field, the same as NULL.
    return {};
}

ods::TDamageReport WriteCsv(const ods::TDatabase& db, const ods::TTable& table, std::ostream& out, bool recordNumbers) {
    std::string line = HeaderLine(table);
    // The "#" is unquoted, unlike the column names, so it marks the record-number column.
    if (recordNumbers) line.insert(0, "#,");
    out << line;
    // The fields vector is sized once and overwritten for each row. Each slot is assigned every
    // row, so no value from the previous row is left behind.
    std::vector<std::string> fields(table.Columns.size() + (recordNumbers ? 1 : 0));
    const std::unique_ptr<ods::TTableCursor> cursor = db.OpenTable(table);
    // A stream that can take no more (a full disk) ends the reading too.
    while (out && cursor->Next()) {
        const std::vector<ods::TValue>& row = cursor->Row();
        size_t k = 0;
        if (recordNumbers) fields[k++] = std::to_string(cursor->RecordNumber());
        // row.at(i) throws std::out_of_range if the cursor gives fewer values than there are
        // columns. The caller reports it as an unexpected failure.
        for (size_t i = 0; i < table.Columns.size(); ++i) fields[k++] = Field(table.Columns[i], row.at(i));
        line.clear();
        csvtext::AppendLine(line, fields);
        out << line;
    }
    // The damage is returned even when the stream failed partway. The caller finds that failure by
    // checking the stream.
    return cursor->Damage();
}

}  // namespace lerbanco
