// A table read from a file's pages, as a dataset (see TPageTable.h).
#include "dbx/TPageTable.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "base/Misc.h"
#include "dbx/Engine.h"
#include "ods/Database.h"

namespace dbx {

namespace {
// Character set numbers as the engine assigns them; only the ones named here are treated
// specially.
enum : unsigned { csNone = 0, csOctets = 1, csAscii = 2, csUnicodeFss = 3, csUtf8 = 4, csWin1252 = 53 };

// Sets whose bytes pass as they are, as the engine gives them to a connection
// of character set NONE; every other set arrives in UTF-8.
bool PassesBytes(unsigned cs) {
    return cs == csNone || cs == csOctets || cs == csAscii || cs == csWin1252 || cs == csUtf8 || cs == csUnicodeFss;
}

// CHAR, VARCHAR and subtype-1 blobs are text; other blobs are bytes and are never converted.
bool IsText(const ods::TColumn& c) {
    return c.Type == ods::TType::Char || c.Type == ods::TType::VarChar ||
           (c.Type == ods::TType::Blob && c.SubType == 1);
}

// Maps the reader's types to the engine's SQL type codes, so that CreateFields builds the same
// field classes an engine query would. Every enumerator has a case; 0 is returned only for a value
// outside them.
unsigned SqlTypeOf(ods::TType t) {
    switch (t) {
        case ods::TType::Char: return SQL_TEXT;
        case ods::TType::VarChar: return SQL_VARYING;
        case ods::TType::SmallInt: return SQL_SHORT;
        case ods::TType::Integer: return SQL_LONG;
        case ods::TType::BigInt: return SQL_INT64;
        case ods::TType::Float: return SQL_FLOAT;
        case ods::TType::Double: return SQL_DOUBLE;
        case ods::TType::Date: return SQL_TYPE_DATE;
        case ods::TType::Time: return SQL_TYPE_TIME;
        case ods::TType::Timestamp: return SQL_TIMESTAMP;
        case ods::TType::Blob: return SQL_BLOB;
        case ods::TType::Boolean: return SQL_BOOLEAN;
    }
    return 0;
}

// Rounds up to a multiple of `to`: Align(5, 4) is 8 and Align(8, 4) is 8. `to` must not be zero.
unsigned Align(unsigned at, unsigned to) { return (at + to - 1) / to * to; }
}  // namespace

TPageTable::TPageTable() = default;
TPageTable::~TPageTable() { Close(); }

// Lays out one buffer for the row. Each column gets a data slot aligned to its type, followed by a
// 16-bit null indicator aligned to 2. Index records the column's position, which ReadBlob uses. A
// blob's 8-byte slot is never filled; its contents live in FBlobs.
void TPageTable::OpenTable(const ods::TDatabase& db, const ods::TTable& table) {
    Close();
    FDb = &db;
    FTable = &table;
    FColumns.clear();
    FToUtf8.clear();
    unsigned at = 0;
    for (const ods::TColumn& c : table.Columns) {
        TColumnInfo info;
        info.Name = c.Name;
        info.Relation = table.Name;
        info.SqlType = SqlTypeOf(c.Type);
        info.SubType = c.SubType;
        info.Scale = c.Scale;
        info.CharSet = c.CharSet;
        info.Nullable = c.Nullable;
        info.HasDefault = c.HasDefault;
        const bool toUtf8 = IsText(c) && !PassesBytes(c.CharSet);
        unsigned length = 0;
        switch (c.Type) {
            case ods::TType::Char:
            case ods::TType::VarChar:
                length = c.Length;
                // As the engine describes such a column to a connection of set
                // NONE: in UTF-8, room for four bytes a character.
                if (toUtf8) {
                    info.CharSet = csUtf8;
                    // A VARCHAR(100) in a converted set is described as 400 bytes of UTF-8; a
                    // VARCHAR(10000) is capped at 32765, and a CHAR at 32767.
                    length = std::min(c.Length * 4, c.Type == ods::TType::VarChar ? 32765u : 32767u);
                }
                break;
            case ods::TType::SmallInt: length = 2; break;
            case ods::TType::Integer: case ods::TType::Float: case ods::TType::Date: case ods::TType::Time: length = 4; break;
            case ods::TType::BigInt: case ods::TType::Double: case ods::TType::Timestamp: case ods::TType::Blob: length = 8; break;
            case ods::TType::Boolean: length = 1; break;
        }
        info.Length = length;
        // CHAR and BOOLEAN need no alignment and VARCHAR aligns to 2 for its count. Other types
        // align to their width, at most 8, so a 4-byte slot after data ending at 6 starts at 8.
        at = Align(at, info.SqlType == SQL_TEXT || info.SqlType == SQL_BOOLEAN ? 1 : info.SqlType == SQL_VARYING ? 2
                                                                                     : std::min(length, 8u));
        info.Offset = at;
        at += SlotSize(info.SqlType, length);
        at = Align(at, 2);
        info.NullOffset = at;
        at += 2;
        info.Index = static_cast<unsigned>(FColumns.size());
        FColumns.push_back(std::move(info));
        FToUtf8.push_back(toUtf8);
    }
    // The whole buffer is rounded to 8 bytes and zeroed. FBlobs holds one string per column.
    FBuffer.assign(Align(at, 8), 0);
    FBlobs.assign(FColumns.size(), std::string());
    CreateFields(FColumns);
    // Columns the reader left out of table.Columns are recorded with their table and type.
    for (const ods::TSkippedColumn& s : table.Skipped) FSkipped.push_back({table.Name, s.Name, s.Type});
    Open();
}

// Requires an earlier OpenTable. The damage is reset because a new cursor starts counting afresh.
// Next then loads the first row, or marks the end for an empty table.
void TPageTable::Open() {
    if (!FDb || !FTable) throw EDatabaseError("No table to read");
    FCursor.reset();
    FDamage = ods::TDamageReport();
    FCursor = FDb->OpenTable(*FTable);
    FActive = true;
    FEof = false;
    Next();
}

void TPageTable::Close() {
    // The cursor's damage is saved before the cursor is destroyed, so Damage() still reports it
    // after Close. A second Close keeps it because the cursor is already gone.
    if (FCursor) FDamage = FCursor->Damage();
    FCursor.reset();
    FActive = false;
    FEof = true;
}

// Does nothing without a cursor or past the end. At the end, the buffer keeps the last row it
// loaded.
void TPageTable::Next() {
    if (!FCursor || FEof) return;
    if (!FCursor->Next()) {
        FEof = true;
        return;
    }
    LoadRow();
}

void TPageTable::LoadRow() {
    const std::vector<ods::TValue>& row = FCursor->Row();
    // One value per column, or the row is not this table's: never read past it.
    if (row.size() != FColumns.size())
        throw EDatabaseError("Tabela " + FTable->Name + ": linha com " + std::to_string(row.size()) + " valores para " +
                             std::to_string(FColumns.size()) + " colunas");
    thread_local std::string text;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TColumnInfo& c = FColumns[i];
        const ods::TValue& v = row[i];
        // The indicator is -1 for null and 0 otherwise. A null value leaves its slot holding the
        // previous row's bytes.
        const int16_t ind = v.Null ? -1 : 0;
        std::memcpy(FBuffer.data() + c.NullOffset, &ind, sizeof ind);
        if (v.Null) continue;
        uint8_t* p = FBuffer.data() + c.Offset;
        const std::string* bytes = &v.Bytes;
        if (FToUtf8[i]) {
            text = ods::TextToUtf8(v.Bytes, FTable->Columns[i].CharSet);
            bytes = &text;
        }
        switch (c.SqlType) {
            case SQL_TEXT: {
                // The reader pads a CHAR to its bytes; in UTF-8 the padding follows the text.
                size_t n = bytes->size();
                while (n > 0 && (*bytes)[n - 1] == ' ' && FToUtf8[i]) --n;
                n = std::min<size_t>(n, c.Length);
                std::memcpy(p, bytes->data(), n);
                std::memset(p + n, FTable->Columns[i].CharSet == csOctets ? 0 : ' ', c.Length - n);
                break;
            }
            case SQL_VARYING: {
                // Text longer than the slot is cut at Length bytes, and the count written is the
                // cut length.
                const uint16_t n = static_cast<uint16_t>(std::min<size_t>(bytes->size(), c.Length));
                std::memcpy(p, &n, sizeof n);
                std::memcpy(p + 2, bytes->data(), n);
                break;
            }
            // The reader's 64-bit integer and double are narrowed to the column's width.
            case SQL_SHORT: { const int16_t x = static_cast<int16_t>(v.Int); std::memcpy(p, &x, 2); break; }
            case SQL_LONG: { const int32_t x = static_cast<int32_t>(v.Int); std::memcpy(p, &x, 4); break; }
            case SQL_INT64: std::memcpy(p, &v.Int, 8); break;
            case SQL_FLOAT: { const float x = static_cast<float>(v.Dbl); std::memcpy(p, &x, 4); break; }
            case SQL_DOUBLE: std::memcpy(p, &v.Dbl, 8); break;
            case SQL_TYPE_DATE: std::memcpy(p, &v.Date, 4); break;
            case SQL_TYPE_TIME: std::memcpy(p, &v.Time, 4); break;
            case SQL_TIMESTAMP: std::memcpy(p, &v.Date, 4); std::memcpy(p + 4, &v.Time, 4); break;
            case SQL_BOOLEAN: *p = v.Int != 0 ? 1 : 0; break;
            // Blob contents go to FBlobs, not into the buffer.
            case SQL_BLOB: FBlobs[i] = *bytes; break;
        }
    }
}

// at() throws if the field's Index lies beyond this table's columns.
void TPageTable::ReadBlob(const TField& f, std::string& out) { out = FBlobs.at(f.Info().Index); }

void TPageTable::WriteBlob(TField&, const char*, size_t) { CheckEditable(); }

// Always throws, so every write to this dataset fails.
void TPageTable::CheckEditable() const { throw EDatabaseError("Cannot modify a read-only dataset"); }

}  // namespace dbx
