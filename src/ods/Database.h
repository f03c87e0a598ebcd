#pragma once
// A read-only reader of Firebird database files (on-disk structures 10.1, 11.x
// and 12.x), straight from their pages: the user tables, their columns and the
// rows a new transaction of the engine that wrote the file would see.
// Depends on base only: no engine, no Qt.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Misc.h"

namespace ods {

// Why a whole file is not read. The message is Portuguese, for the user, and
// does not name the file (the caller does).
enum class TRefusal {
    Missing,        // no such file
    NoAccess,       // the account may not read it
    NotADatabase,   // no header page, bad page size, cut short, another kind of file
    Unsupported,    // an on-disk structure outside 10.1, 11.0-11.2, 12.0/12.2 (10.0 included)
    InUse,          // another program holds it open for writing (a lock the OS reports)
    Delta,          // left mid-backup: recent changes are in a delta file
    Shadow,         // a shadow copy, not the database
    Secondary,      // a secondary file of a multi-file database, or a multi-file database
    Encrypted,
    BigEndian,      // written on a big-endian machine
    Damaged,        // the system tables cannot be read (names the page)
};

class ERefused : public Exception {
public:
    ERefused(TRefusal kind, std::string message) : Exception(std::move(message)), FKind(kind) {}
    const char* ClassName() const override { return "EOdsRefused"; }
    TRefusal Kind() const { return FKind; }

private:
    TRefusal FKind;
};

// A table that cannot be read at all: its formats or columns are unknown
// because the system tables that describe it are damaged. Names the table and
// the page. The file's other tables are still read.
CONV_DECLARE_EXCEPTION(EDamaged, Exception);
// The disk failed to give bytes the file holds (a read error, not damage): the
// table's reading stops here.
CONV_DECLARE_EXCEPTION(EReadError, Exception);

// What a damaged page cost.
enum class TDamageKind {
    Record,       // records whose structure is damaged: left out, the page's other records read
    Page,         // a data page that cannot be read at all
    PointerPage,  // a pointer page that cannot be read: its data pages were found by a scan of the file
    Blob,         // a blob that cannot be read: the row is kept with that value null
    Value,        // a value the damaged system tables leave unreadable (its character set, its default): null too
    CutShort,     // pages past the end of a file cut short
    Conflict,     // two data pages claim one place in the table: neither is used
};

// One damaged page of one table, with everything it cost.
struct TDamage {
    uint32_t Page = 0;
    int Line = -1;             // the first damaged line, -1 when not one line
    TDamageKind Kind = TDamageKind::Page;
    std::string Text;          // Portuguese, names no table: "página 1148: ..."
    int64_t RowsLost = 0;      // records left out; -1 when the page's header is gone and the loss unknown
    uint64_t ValuesLost = 0;   // values set to null (blobs that cannot be read, values that cannot be converted)
};

// Every damaged page of one table, one entry per page, in the order met.
struct TDamageReport {
    std::vector<TDamage> Items;
    bool Empty() const { return Items.empty(); }
    uint64_t RowsLost() const;     // the known losses
    bool LossUnknown() const;      // some page's loss is unknown
    uint64_t ValuesLost() const;
};

// A table read to its end without decoding values.
struct TTableCount {
    uint64_t Rows = 0;       // rows a cursor gives
    TDamageReport Damage;
};
// What a table's rows take in the file: its records (their newest versions)
// and those versions' bytes as stored, compressed; older versions, blobs and
// indexes are not counted.
struct TTableSize {
    uint64_t Records = 0;
    uint64_t Bytes = 0;
};
// A record whose transaction is in limbo: names the table and the transaction.
CONV_DECLARE_EXCEPTION(ELimbo, Exception);

// A column's type as the engine presents it for the column's current declaration.
enum class TType { Char, VarChar, SmallInt, Integer, BigInt, Float, Double, Date, Time, Timestamp, Blob, Boolean };

struct TColumn {
    std::string Name;        // trailing blanks removed; metadata names are UTF-8
    TType Type = TType::Integer;
    unsigned Length = 0;     // Char/VarChar: maximum bytes (VarChar without its 2-byte count)
    int Scale = 0;           // exact numerics (and dialect-1 NUMERIC stored as Double): <= 0
    int SubType = 0;         // Blob: 1 text, 0 binary, other values as declared
    unsigned CharSet = 0;    // Char/VarChar/text Blob: 0 NONE, 1 OCTETS, 4 UTF8, 21 ISO8859_1, 53 WIN1252, ...
    bool Nullable = true;    // false when the column (or its domain) is NOT NULL
    bool HasDefault = false; // the column or its domain declares a default (an insert that leaves it out gets it)
};

// A column the reader does not give (its values are not stored, or not read).
struct TSkippedColumn {
    std::string Name;
    std::string Type;        // "COMPUTED" or "ARRAY"
};

struct TTable {
    std::string Name;        // trailing blanks removed
    uint16_t RelationId = 0;
    std::vector<TColumn> Columns;         // in the engine's column order (RDB$FIELD_POSITION)
    std::vector<TSkippedColumn> Skipped;  // in the same order
};

// One value, in the column's current type (old record formats already converted).
struct TValue {
    bool Null = true;
    int64_t Int = 0;         // SmallInt/Integer/BigInt (unscaled, the column's Scale applies); Boolean 0/1
    double Dbl = 0;          // Float/Double
    int32_t Date = 0;        // Date, Timestamp: days since 1858-11-17
    uint32_t Time = 0;       // Time, Timestamp: ten-thousandths of a second since midnight
    std::string Bytes;       // Char (padded to Length), VarChar (its bytes), Blob (whole contents):
                             // raw bytes of the column's character set
};

class TTableCursor;

class TDatabase {
public:
    // Opens the file read-only (never writes it) and reads its header and system
    // tables. Fails with ERefused.
    static std::unique_ptr<TDatabase> Open(const std::string& path);
    virtual ~TDatabase();

    int OdsMajor() const;
    int OdsMinor() const;
    unsigned PageSize() const;
    int Dialect() const;

    // The user tables (no system tables, no views), sorted by name.
    const std::vector<TTable>& Tables() const;
    // The table of exactly this stored name (trailing blanks ignored), or nullptr.
    const TTable* FindTable(const std::string& name) const;

    // Reads the table's visible rows in record-number order. The cursor reads
    // the file through this database, which must outlive it. Each cursor has
    // a page cache of its own: cursors of one database may read on different
    // threads at once (one thread per cursor).
    std::unique_ptr<TTableCursor> OpenTable(const TTable& table) const;
    // The number of rows a cursor of the table gives, without decoding their
    // values (no blob is read). Fails as the cursor would.
    uint64_t CountRows(const TTable& table) const;
    // The same, with the damage met (blob damage is not seen: no blob is read).
    TTableCount CountTable(const TTable& table) const;
    // The table's records and their stored bytes, read from its data pages'
    // line indexes alone (nothing is decoded). Damaged pages and lines are
    // passed over: they count nothing.
    TTableSize MeasureTable(const TTable& table) const;
    // Pages the page inventory holds free: room the engine fills before the file grows.
    uint64_t FreePages() const;

    struct Impl;

private:
    static std::unique_ptr<TDatabase> OpenFile(const std::string& path);
    explicit TDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> FImpl;
};

class TTableCursor {
public:
    virtual ~TTableCursor();
    // Moves to the next visible row; false at the end. Damaged records, pages
    // and blobs are left out and recorded in Damage(); fails only with EDamaged
    // (the table cannot be read), ELimbo or EReadError.
    virtual bool Next() = 0;
    // The damage met so far; whole once Next() gave false.
    virtual const TDamageReport& Damage() const = 0;
    // The current row's values, one per TTable::Columns.
    virtual const std::vector<TValue>& Row() const = 0;
    virtual uint64_t RecordNumber() const = 0;
};

// Bytes of a text in the given character set as UTF-8 (NONE is read as
// Windows-1252, the databases' code page). Fails with EConvertError for bytes
// the set cannot hold. OCTETS is no text: its bytes come back as "0x" and
// upper-case hex digits, as they are shown.
std::string TextToUtf8(const std::string& bytes, unsigned charSet);

}  // namespace ods
