#pragma once
// Move-only owners of the engine's handles. Each releases its handle once, the
// engine's way (a transaction is rolled back, a statement freed, an attachment
// detached), unless the handle was ended first: a commit, free, close or detach
// that succeeds has already released it, so the owner forgets it, and no path
// can release a handle twice or leak it.
#include <utility>

#include "dbx/Engine.h"

namespace dbx {

template <class T>
struct HandleDrop;  // Drop(T*): ends and releases the handle; never throws

template <class T>
class Owned {
public:
    Owned() = default;
    explicit Owned(T* p) : FPtr(p) {}
    Owned(Owned&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) reset(std::exchange(o.FPtr, nullptr));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { reset(); }

    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    void reset(T* p = nullptr) noexcept {
        if (FPtr) HandleDrop<T>::Drop(FPtr);
        FPtr = p;
    }
    // Runs an operation that, when it succeeds, leaves the engine holding no
    // handle (commit, free, close, detach); then the owner forgets it. When it
    // fails, the owner keeps it and drops it later.
    template <class F>
    void End(F&& f) {
        if (!FPtr) return;
        f(FPtr);
        FPtr = nullptr;
    }

private:
    T* FPtr = nullptr;
};

namespace handles {
template <class T, class F>
void EndOrRelease(T* p, F&& end) noexcept {
    try {
        Status st;
        end(p, &st);
    } catch (...) {
        p->release();
    }
}
}  // namespace handles

template <>
struct HandleDrop<Firebird::IAttachment> {
    static void Drop(Firebird::IAttachment* p) noexcept {
        handles::EndOrRelease(p, [](auto* h, Status* st) { h->detach(st); });
    }
};
template <>
struct HandleDrop<Firebird::ITransaction> {
    static void Drop(Firebird::ITransaction* p) noexcept {
        handles::EndOrRelease(p, [](auto* h, Status* st) { h->rollback(st); });
    }
};
template <>
struct HandleDrop<Firebird::IStatement> {
    static void Drop(Firebird::IStatement* p) noexcept {
        handles::EndOrRelease(p, [](auto* h, Status* st) { h->free(st); });
    }
};
template <>
struct HandleDrop<Firebird::IResultSet> {
    static void Drop(Firebird::IResultSet* p) noexcept {
        handles::EndOrRelease(p, [](auto* h, Status* st) { h->close(st); });
    }
};
template <>
struct HandleDrop<Firebird::IBlob> {
    static void Drop(Firebird::IBlob* p) noexcept {
        handles::EndOrRelease(p, [](auto* h, Status* st) { h->cancel(st); });
    }
};
template <>
struct HandleDrop<Firebird::IMessageMetadata> {
    static void Drop(Firebird::IMessageMetadata* p) noexcept { p->release(); }
};
template <>
struct HandleDrop<Firebird::IMetadataBuilder> {
    static void Drop(Firebird::IMetadataBuilder* p) noexcept { p->release(); }
};
template <>
struct HandleDrop<Firebird::IXpbBuilder> {
    static void Drop(Firebird::IXpbBuilder* p) noexcept { p->dispose(); }
};

using AttachmentHandle = Owned<Firebird::IAttachment>;
using TransactionHandle = Owned<Firebird::ITransaction>;
using StatementHandle = Owned<Firebird::IStatement>;
using ResultSetHandle = Owned<Firebird::IResultSet>;
using BlobHandle = Owned<Firebird::IBlob>;
using MetadataHandle = Owned<Firebird::IMessageMetadata>;

// The engine's ways of ending a handle; the owner forgets it once they succeed.
inline void Commit(TransactionHandle& t) {
    t.End([](Firebird::ITransaction* p) { Status st; p->commit(&st); });
}
inline void Rollback(TransactionHandle& t) {
    t.End([](Firebird::ITransaction* p) { Status st; p->rollback(&st); });
}
inline void Free(StatementHandle& s) {
    s.End([](Firebird::IStatement* p) { Status st; p->free(&st); });
}
inline void Close(ResultSetHandle& r) {
    r.End([](Firebird::IResultSet* p) { Status st; p->close(&st); });
}
inline void Close(BlobHandle& b) {
    b.End([](Firebird::IBlob* p) { Status st; p->close(&st); });
}
inline void Detach(AttachmentHandle& a) {
    a.End([](Firebird::IAttachment* p) { Status st; p->detach(&st); });
}

struct AttachmentImpl {
    AttachmentHandle att;
};

struct TransactionImpl {
    TransactionHandle tra;
};

// The message as the program reads and writes it: text columns of a character
// set other than NONE, OCTETS, ASCII and WIN1252 described as UTF-8 (the engine
// converts); the same metadata when nothing needs that.
MetadataHandle TextsReadable(Firebird::IMessageMetadata* meta);

// Read committed, record versions, waiting on locks, read-write.
TransactionHandle StartTransaction(Firebird::IAttachment* att);

class TSQLConnection;

// The transaction a statement runs in: the connection's open one, or one begun
// for it alone, which CommitOwn commits (its owner rolls it back otherwise).
struct TransactionInUse {
    TransactionHandle own;
    Firebird::ITransaction* tra = nullptr;
    void CommitOwn() {
        if (own) Guarded([&] { Commit(own); });
    }
};
TransactionInUse UseTransaction(TSQLConnection& connection);

}  // namespace dbx
