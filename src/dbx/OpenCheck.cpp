// Whether a database file opens, and why not (see OpenCheck.h).
#include "dbx/OpenCheck.h"

#include <ibase.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include <sys/stat.h>

#include "dbx/DatabaseName.h"
#include "dbx/Handles.h"

namespace dbx {

namespace {

// The engine's codes of a status, with the system's error number and the
// numbers that follow the on-disk-structure code.
struct StatusCodes {
    std::vector<ISC_STATUS> codes;
    long systemError = 0;
    std::vector<long> odsNumbers;
    std::vector<std::string> systemTexts;  // a server's system errors reach the client as text
};

StatusCodes Read(const ISC_STATUS* v) {
    StatusCodes r;
    bool afterOds = false;
    while (v && *v != isc_arg_end) {
        const ISC_STATUS kind = v[0], value = v[1];
        if (kind == isc_arg_cstring) {
            v += 3;
            continue;
        }
        if (kind == isc_arg_gds) {
            r.codes.push_back(value);
            afterOds = value == isc_wrong_ods;
        } else if (kind == isc_arg_unix) {
            r.systemError = static_cast<long>(value);
        } else if (kind == isc_arg_interpreted) {
            r.systemTexts.emplace_back(reinterpret_cast<const char*>(value));
        } else if (kind == isc_arg_number && afterOds) {
            r.odsNumbers.push_back(static_cast<long>(value));
        }
        v += 2;
    }
    return r;
}

bool Has(const StatusCodes& s, ISC_STATUS code) {
    for (ISC_STATUS c : s.codes)
        if (c == code) return true;
    return false;
}

// The server's system error, sent over the wire as the text its C library
// gives: the one way to tell a missing file from one it may not open.
long ServerSystemError(const StatusCodes& s) {
    for (const std::string& text : s.systemTexts) {
        for (int e : {ENOENT, ENOTDIR, EACCES, EPERM, EROFS})
            if (text == std::strerror(e)) return e;
        if (text == "No such file or directory") return ENOENT;
        if (text == "Permission denied") return EACCES;
    }
    return 0;
}

TOpenCheck Classify(Firebird::IStatus* status, const TDatabaseName& name) {
    TOpenCheck r;
    int sqlCode = 0;
    r.EngineMessage = EngineMessage(status, sqlCode);
    r.Server = ServerOf(name);
    StatusCodes s = Read(status->getErrors());
    if (name.Remote && s.systemError == 0) s.systemError = ServerSystemError(s);
    if (Has(s, isc_login)) {
        r.Problem = TOpenProblem::LoginRefused;
    } else if (Has(s, isc_net_lookup_err)) {
        r.Problem = TOpenProblem::ServerUnknown;
    } else if (Has(s, isc_network_error) || Has(s, isc_net_connect_err) || Has(s, isc_net_connect_listen_err) ||
               Has(s, isc_net_read_err) || Has(s, isc_net_write_err)) {
        r.Problem = TOpenProblem::ServerUnreachable;
    } else if (Has(s, isc_connect_reject) || Has(s, isc_wirecrypt_incompatible)) {
        // No protocol (or wire encryption) both sides speak: a server older than this client.
        r.Problem = TOpenProblem::ServerTooOld;
    } else if (Has(s, isc_wrong_ods)) {
        // "found <major>.<minor>, support <major>.<minor>"
        r.FoundStructure = s.odsNumbers.size() >= 1 ? static_cast<int>(s.odsNumbers[0]) : 0;
        const int supported = s.odsNumbers.size() >= 3 ? static_cast<int>(s.odsNumbers[2]) : 12;
        r.Problem = r.FoundStructure > supported ? TOpenProblem::NewerEngine : TOpenProblem::OlderEngine;
    } else if (Has(s, isc_already_opened) || Has(s, isc_lock_conflict) || Has(s, isc_lock_timeout) ||
               s.systemError == EAGAIN || s.systemError == EWOULDBLOCK || s.systemError == EBUSY) {
        r.Problem = TOpenProblem::InUse;
    } else if (s.systemError == ENOENT || s.systemError == ENOTDIR) {
        r.Problem = TOpenProblem::Missing;
    } else if (Has(s, isc_no_priv) || Has(s, isc_conf_access_denied) ||
               (Has(s, isc_io_error) && (s.systemError == EACCES || s.systemError == EPERM || s.systemError == EROFS))) {
        // The file's own permissions; the engine's folders (its locks) are the engine's, told as they are.
        r.Problem = TOpenProblem::NoAccess;
    } else if (Has(s, isc_bad_db_format) || Has(s, isc_io_error) || Has(s, isc_db_corrupt) ||
               Has(s, isc_bad_checksum) || Has(s, isc_badpage)) {
        // A file too short or with no database header reads as an I/O error of "read".
        r.Problem = TOpenProblem::NotADatabase;
    } else {
        r.Problem = TOpenProblem::Other;
    }
    return r;
}

}  // namespace

TOpenCheck CheckDatabaseOpens(const std::string& file, const std::string& user, const std::string& password) {
    TOpenCheck r;
    if (file.empty()) {
        r.Problem = TOpenProblem::Missing;
        return r;
    }
    const TDatabaseName name = ParseDatabaseName(file);
    try {
        Status st;
        Owned<Firebird::IXpbBuilder> dpb(Fb::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
        if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
        if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
        AttachmentHandle att(
            Fb::Attach(st, file, dpb.get()));
        Detach(att);
    } catch (const Firebird::FbException& e) {
        return Classify(e.getStatus(), name);
    }
    return r;
}

TOpenCheck CheckDatabaseHeader(const std::string& file) {
    // The header page: its type (1) in byte 0, the page size in bytes 16-17 and
    // the on-disk structure in bytes 18-19, the high bit marking this engine's family.
    constexpr int kEngineStructure = 12;
    TOpenCheck r;
    struct stat st;
    if (file.empty() || ::stat(file.c_str(), &st) != 0) {
        r.Problem = errno == EACCES ? TOpenProblem::NoAccess : TOpenProblem::Missing;
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.Problem = TOpenProblem::NoAccess;
        return r;
    }
    unsigned char h[20] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const unsigned pageSize = h[16] | (h[17] << 8);
    const unsigned ods = h[18] | (h[19] << 8);
    const bool pageSizeOk = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    if (in.gcount() < static_cast<std::streamsize>(sizeof h) || h[0] != 1 || !pageSizeOk || !(ods & 0x8000) ||
        static_cast<uint64_t>(st.st_size) < pageSize) {
        r.Problem = TOpenProblem::NotADatabase;
        return r;
    }
    r.FoundStructure = static_cast<int>(ods & 0x7FFF);
    if (r.FoundStructure < kEngineStructure) r.Problem = TOpenProblem::OlderEngine;
    else if (r.FoundStructure > kEngineStructure) r.Problem = TOpenProblem::NewerEngine;
    else r.FoundStructure = 0;
    return r;
}

}  // namespace dbx
