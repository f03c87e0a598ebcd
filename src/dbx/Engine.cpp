// The engine's entry points, its failures as TDBXError, character sets and column descriptions.
#include "dbx/Engine.h"

#include <ibase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/StopSignals.h"
#include "base/Win1252.h"
#include "dbx/Handles.h"
#include "dbx/StatusText.h"
#include "dbx/TDBXError.h"

namespace dbx {

namespace Fb {
namespace {
void ShutdownEngine() {
    // The embedded engine runs threads of its own; stop them before the process ends.
    try {
        Status st;
        // Failures are swallowed because this runs from atexit, where an escaping exception would
        // terminate the process.
        Provider()->shutdown(&st, 0, fb_shutrsn_app_stopped);
    } catch (...) {
    }
}
}  // namespace

Firebird::IMaster* Master() {
    static Firebird::IMaster* master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider* Provider() {
    // The dispatcher is fetched once, on first use, and the shutdown is registered in the same
    // step, so it is scheduled only when the engine was reached.
    static Firebird::IProvider* provider = [] {
        Firebird::IProvider* p = Master()->getDispatcher();
        std::atexit(ShutdownEngine);
        return p;
    }();
    return provider;
}

Firebird::IAttachment* Attach(Status& st, const std::string& database, Firebird::IXpbBuilder* dpb) {
    // Reclaim's destructor calls base::ReclaimStopSignals whether attachDatabase returns or
    // throws, so the call follows the attach on every path.
    struct Reclaim {
        ~Reclaim() { base::ReclaimStopSignals(); }
    } reclaim;
    return Provider()->attachDatabase(&st, database.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
}
}  // namespace Fb

std::string EngineMessage(Firebird::IStatus* status, int& sqlCode) {
    // Trailing line breaks are dropped so the appended SQL code line, and the message as a whole,
    // ends cleanly.
    std::string text = ToUtf8(FormatStatus(status));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    sqlCode = static_cast<int>(isc_sqlcode(status->getErrors()));
    // Callers (and the log's warning rule) rely on the SQL code being in the text.
    if (text.find("SQL error code = ") == std::string::npos)
        text += "\nSQL error code = " + std::to_string(sqlCode);
    return text;
}

// The status vector is walked as kind and value pairs; an isc_arg_cstring entry carries a length
// and a pointer, so it takes three slots. Any listed code anywhere in the vector counts.
bool ConnectionLost(const ISC_STATUS* v) {
    static const ISC_STATUS kLost[] = {isc_network_error,      isc_net_read_err,  isc_net_write_err,
                                       isc_lost_db_connection, isc_att_shutdown,  isc_net_server_shutdown,
                                       isc_shutdown};
    while (v && *v != isc_arg_end) {
        if (v[0] == isc_arg_gds && std::find(std::begin(kLost), std::end(kLost), v[1]) != std::end(kLost))
            return true;
        v += v[0] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

base::TStorageFailure StorageFailure(const ISC_STATUS* v) {
    // The engine names a failed read or write of its file with one of these,
    // followed by the system's error number.
    static const ISC_STATUS kIo[] = {isc_io_error,      isc_io_write_err, isc_io_read_err,
                                     isc_io_create_err, isc_io_open_err,  isc_io_access_err};
    static const ISC_STATUS kCorrupt[] = {isc_db_corrupt, isc_bad_checksum, isc_badpage, isc_bug_check};
    bool io = false, corrupt = false;
    int err = 0;
    // Only the first isc_arg_unix number is kept. An I/O code yields what StorageFailureOf makes
    // of it; when that is None, a corruption code gives Corrupt, else None.
    while (v && *v != isc_arg_end) {
        if (v[0] == isc_arg_gds) {
            io = io || std::find(std::begin(kIo), std::end(kIo), v[1]) != std::end(kIo);
            corrupt = corrupt || std::find(std::begin(kCorrupt), std::end(kCorrupt), v[1]) != std::end(kCorrupt);
        } else if (v[0] == isc_arg_unix && err == 0) {
            err = static_cast<int>(v[1]);
        }
        v += v[0] == isc_arg_cstring ? 3 : 2;
    }
    if (io) {
        const base::TStorageFailure kind = base::StorageFailureOf(err);
        if (kind != base::TStorageFailure::None) return kind;
    }
    return corrupt ? base::TStorageFailure::Corrupt : base::TStorageFailure::None;
}

void RaiseEngine(Firebird::IStatus* status) {
    int code = 0;
    std::string msg = EngineMessage(status, code);
    const ISC_STATUS* errors = status->getErrors();
    throw TDBXError(msg, code, ConnectionLost(errors), StorageFailure(errors));
}

void RaiseEngine(const Firebird::FbException& e) { RaiseEngine(e.getStatus()); }

TransactionHandle StartTransaction(Firebird::IAttachment* att) {
    // Writable, read committed with record versions, waiting on lock conflicts instead of failing
    // at once.
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_wait};
    return Guarded([&] {
        Status st;
        return TransactionHandle(att->startTransaction(&st, sizeof tpb, tpb));
    });
}

namespace {
enum : unsigned { csNone = 0, csOctets = 1, csAscii = 2, csUnicodeFss = 3, csUtf8 = 4, csWin1252 = 53 };

bool EightBit(unsigned cs) { return cs == csNone || cs == csOctets || cs == csAscii || cs == csWin1252; }

// Bytes per character of the engine's multi-byte sets; 1 for the others.
unsigned BytesPerChar(unsigned cs) {
    switch (cs) {
        case csUtf8: case 69 /* GB18030 */: return 4;
        case csUnicodeFss: return 3;
        case 5: case 6: case 44: case 56: case 57: case 67: case 68: return 2;  // SJIS, EUCJ, KSC, BIG5, GB2312, GBK, CP943C
        default: return 1;
    }
}
}  // namespace

bool HoldsUtf8(const TColumnInfo& c) {
    // CHAR and VARCHAR hold UTF-8 only in UTF8 or UNICODE_FSS. A text blob counts for every set
    // beyond the 8-bit ones, matching BlobNeedsUtf8, which picks the rest of those for reading
    // through Utf8BlobParams.
    if (c.SqlType == SQL_TEXT || c.SqlType == SQL_VARYING) return c.CharSet == csUtf8 || c.CharSet == csUnicodeFss;
    if (c.SqlType == SQL_BLOB && c.SubType == 1) return !EightBit(c.CharSet);
    return false;
}

bool BlobNeedsUtf8(const TColumnInfo& c) {
    return c.SqlType == SQL_BLOB && c.SubType == 1 && !EightBit(c.CharSet) && c.CharSet != csUtf8 &&
           c.CharSet != csUnicodeFss;
}

std::vector<unsigned char> Utf8BlobParams(unsigned fromCharSet) {
    // Each item is tag, length 1, value: source type 1 (text) in the column's set, target type 1
    // in UTF8.
    return {isc_bpb_version1,
            isc_bpb_source_type, 1, 1,
            isc_bpb_source_interp, 1, static_cast<unsigned char>(fromCharSet),
            isc_bpb_target_type, 1, 1,
            isc_bpb_target_interp, 1, csUtf8};
}

// When no CHAR or VARCHAR column is in a multi-byte set other than UTF8, the same metadata is
// returned with an added reference. Otherwise each such column becomes UTF8 with four bytes per
// character: a 100-byte UNICODE_FSS column holds 100/3 = 33 characters and becomes 132 bytes,
// capped at 32765 for VARCHAR and 32767 for CHAR.
MetadataHandle TextsReadable(Firebird::IMessageMetadata* meta) {
    return Guarded([&] {
        Status st;
        const unsigned n = meta->getCount(&st);
        auto converted = [&](unsigned i) {
            const unsigned t = meta->getType(&st, i);
            const unsigned cs = meta->getCharSet(&st, i);
            return (t == SQL_TEXT || t == SQL_VARYING) && !EightBit(cs) && cs != csUtf8;
        };
        bool any = false;
        for (unsigned i = 0; i < n && !any; ++i) any = converted(i);
        if (!any) {
            meta->addRef();
            return MetadataHandle(meta);
        }
        Owned<Firebird::IMetadataBuilder> b(meta->getBuilder(&st));
        for (unsigned i = 0; i < n; ++i) {
            if (!converted(i)) continue;
            const unsigned chars = meta->getLength(&st, i) / BytesPerChar(meta->getCharSet(&st, i));
            const unsigned limit = meta->getType(&st, i) == SQL_VARYING ? 32765u : 32767u;
            b->setCharSet(&st, i, csUtf8);
            b->setLength(&st, i, std::min(chars * 4, limit));
        }
        return MetadataHandle(b->getMetadata(&st));
    });
}

unsigned SlotSize(unsigned sqlType, unsigned length) {
    // A VARCHAR slot carries its 2-byte length before the text.
    return sqlType == SQL_VARYING ? length + 2 : length;
}

std::string ToUtf8(const std::string& bytes) {
    // Bytes already valid as UTF-8 pass unchanged; others are read as Windows-1252, so a
    // Windows-1252 text that happens to form valid UTF-8 is kept as it is.
    return base::IsUtf8(bytes) ? bytes : base::Win1252ToUtf8(bytes);
}

}  // namespace dbx

namespace dbx {
// One TColumnInfo per column, in order, with Index its position and Offset and NullOffset where
// its value and null flag sit in the message buffer.
std::vector<TColumnInfo> ReadColumns(Firebird::IMessageMetadata* meta) {
    return Guarded([&] {
        Status st;
        std::vector<TColumnInfo> cols;
        const unsigned n = meta->getCount(&st);
        cols.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            TColumnInfo c;
            c.Name = meta->getAlias(&st, i);
            c.Relation = meta->getRelation(&st, i);
            c.SqlType = meta->getType(&st, i);
            c.SubType = meta->getSubType(&st, i);
            c.Length = meta->getLength(&st, i);
            c.Scale = meta->getScale(&st, i);
            c.CharSet = meta->getCharSet(&st, i);
            c.Nullable = meta->isNullable(&st, i);
            c.Offset = meta->getOffset(&st, i);
            c.NullOffset = meta->getNullOffset(&st, i);
            c.Index = i;
            cols.push_back(std::move(c));
        }
        return cols;
    });
}
}  // namespace dbx
