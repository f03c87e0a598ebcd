#include "dbx/Engine.h"

#include <ibase.h>

#include <cstdlib>
#include <cstring>

#include "dbx/TDBXError.h"

namespace dbx {

namespace Fb {
namespace {
void ShutdownEngine() {
    // The embedded engine runs threads of its own; stop them before the process ends.
    try {
        Status st;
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
    static Firebird::IProvider* provider = [] {
        Firebird::IProvider* p = Master()->getDispatcher();
        std::atexit(ShutdownEngine);
        return p;
    }();
    return provider;
}
}  // namespace Fb

std::string EngineMessage(Firebird::IStatus* status, int& sqlCode) {
    char buf[4096];
    Fb::Util()->formatStatus(buf, sizeof buf, status);
    std::string text = ToUtf8(buf);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    sqlCode = static_cast<int>(isc_sqlcode(status->getErrors()));
    // Callers (and the log's warning rule) rely on the SQL code being in the text.
    if (text.find("SQL error code = ") == std::string::npos)
        text += "\nSQL error code = " + std::to_string(sqlCode);
    return text;
}

void RaiseEngine(const Firebird::FbException& e) {
    int code = 0;
    std::string msg = EngineMessage(e.getStatus(), code);
    throw TDBXError(msg, code);
}

Firebird::ITransaction* StartTransaction(Firebird::IAttachment* att) {
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_wait};
    return Guarded([&] {
        Status st;
        return att->startTransaction(&st, sizeof tpb, tpb);
    });
}

unsigned SlotSize(unsigned sqlType, unsigned length) {
    return sqlType == SQL_VARYING ? length + 2 : length;
}

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (more < 0) return false;
        if (i + static_cast<size_t>(more) >= n && more > 0) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) >> 6) != 2) return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::string ToUtf8(const std::string& bytes) {
    if (IsUtf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size() + 16);
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        if (c >= 0x80 && c < 0xA0) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : U'?';
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace dbx

namespace dbx {
std::vector<TColumnInfo> ReadColumns(Firebird::IMessageMetadata* meta) {
    return Guarded([&] {
        Status st;
        std::vector<TColumnInfo> cols;
        const unsigned n = meta->getCount(&st);
        cols.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            TColumnInfo c;
            c.Name = meta->getAlias(&st, i);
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
