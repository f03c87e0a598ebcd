#pragma once
// The engine's handles, private to src/dbx: nothing outside this folder
// includes the engine's headers.
#include <firebird/Interface.h>

#include <string>

#include "base/SystemError.h"

namespace dbx {

namespace Fb {
Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();
}  // namespace Fb

class Status;
namespace Fb {
// Attaches to a database. The client library installs its own handlers of the
// end-of-program signals on its first attach; they are taken back right after.
Firebird::IAttachment* Attach(Status& st, const std::string& database, Firebird::IXpbBuilder* dpb);
}  // namespace Fb

// A status that throws Firebird::FbException; released when it goes out of scope.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status() : Firebird::ThrowStatusWrapper(Fb::Master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

// A status that keeps a failure for its caller to read instead of throwing,
// for calls whose failure is an expected answer (a row the database refuses):
// a throw and its unwinding per refused row cost more than the answer itself.
class CheckedStatus : public Firebird::CheckStatusWrapper {
public:
    CheckedStatus() : Firebird::CheckStatusWrapper(Fb::Master()->getStatus()) {}
    ~CheckedStatus() { dispose(); }
    CheckedStatus(const CheckedStatus&) = delete;
    CheckedStatus& operator=(const CheckedStatus&) = delete;
    bool Failed() { return (getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
};

// Turns an engine failure into a TDBXError carrying the formatted status text
// and the SQL code.
[[noreturn]] void RaiseEngine(Firebird::IStatus* status);
[[noreturn]] void RaiseEngine(const Firebird::FbException& e);
std::string EngineMessage(Firebird::IStatus* status, int& sqlCode);
// Whether a status tells of a link to a server that broke or a database shut down.
bool ConnectionLost(const intptr_t* errors);
// What a status tells of the storage under the database: the system's error
// behind an I/O error of the engine, or the engine finding its database damaged.
base::TStorageFailure StorageFailure(const intptr_t* errors);

// Runs f, turning an engine failure into TDBXError.
template <class F>
auto Guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        RaiseEngine(e);
    }
}

// Bytes of a value's slot in a message buffer.
unsigned SlotSize(unsigned sqlType, unsigned length);

// Engine texts are bytes: kept when they are UTF-8, read as Windows-1252 otherwise.
std::string ToUtf8(const std::string& bytes);

}  // namespace dbx

#include <vector>

#include "dbx/TColumnInfo.h"

namespace dbx {
// Character sets: texts of NONE, OCTETS, ASCII and WIN1252 columns are read and
// written as they are stored (8-bit, Windows-1252 in practice); the engine is
// asked for texts of every other set in UTF-8, so that every character reaches
// the program whatever the database's sets.
// Whether a column's value bytes are UTF-8 (as opposed to 8-bit).
bool HoldsUtf8(const TColumnInfo& c);
// Whether a text blob of this column must be read through the engine's conversion to UTF-8.
bool BlobNeedsUtf8(const TColumnInfo& c);
// The buffer parameters that ask for that conversion.
std::vector<unsigned char> Utf8BlobParams(unsigned fromCharSet);
// The columns of a message, named by their alias, with their buffer offsets.
std::vector<TColumnInfo> ReadColumns(Firebird::IMessageMetadata* meta);
}  // namespace dbx
