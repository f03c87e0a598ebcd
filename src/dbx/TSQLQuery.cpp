// The query: prepared, opened and read forward, or executed (see TSQLQuery.h).
#include "dbx/TSQLQuery.h"

#include <cstring>

#include "dbx/Engine.h"
#include "dbx/Handles.h"
#include "dbx/RowReader.h"
#include "dbx/TDBXError.h"
#include "dbx/TSQLConnection.h"
#include "base/Misc.h"

namespace dbx {

// The state of one open query: the statement, its cursor, the output layout and the row buffer
// that fields read through ActiveBuffer, all tied to the transaction in tx.
struct CursorImpl {
    Firebird::IAttachment* att = nullptr;
    TransactionInUse tx;  // a transaction begun for this query alone is committed at Close
    StatementHandle stmt;
    ResultSetHandle rs;
    MetadataHandle meta;
    std::vector<uint8_t> buf;
    std::unique_ptr<RowReader> reader;  // when the rows are read ahead

    // Releases every handle; an own transaction is committed (or rolled back
    // when that fails). Never throws.
    void Release() {
        reader.reset();  // before the cursor it reads
        rs.reset();
        stmt.reset();
        meta.reset();
        try {
            tx.CommitOwn();
        } catch (...) {
        }
        // Emptying tx leaves nothing to commit, so Release can run again, as the destructor does
        // after Close.
        tx = TransactionInUse();
    }
};

TSQLQuery::TSQLQuery() : FCursor(std::make_unique<CursorImpl>()) {}

TSQLQuery::~TSQLQuery() {
    // Release also runs for a closed query; its handles are already empty then.
    FCursor->Release();
    if (SQLConnection) SQLConnection->UnregisterClient(this);
}

void TSQLQuery::SetSQL(const std::string& sql) {
    if (FActive) throw EDatabaseError("Cannot change the SQL text of an open query");
    FSQL = sql;
}

void TSQLQuery::Open() {
    if (FActive) return;
    if (!SQLConnection) throw EDatabaseError("Missing SQLConnection");
    CursorImpl& c = *FCursor;
    c.att = SQLConnection->Attachment().att.get();
    c.tx = UseTransaction(*SQLConnection);
    try {
        Guarded([&] {
            Status st;
            // A length of 0 reads the text up to its terminating null; 3 is the SQL dialect.
            c.stmt.reset(c.att->prepare(&st, c.tx.tra, 0, FSQL.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
            if (!(c.stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR))
                throw EDatabaseError("The statement returns no rows: " + FSQL);
            MetadataHandle described(c.stmt->getOutputMetadata(&st));
            // The cursor is opened with this rewritten layout, so fields read the row at its
            // offsets, not at those the engine described.
            c.meta = TextsReadable(described.get());
            // Sized to one whole message, since each fetch writes a full row here.
            c.buf.assign(c.meta->getMessageLength(&st), 0);
            c.rs.reset(c.stmt->openCursor(&st, c.tx.tra, nullptr, nullptr, c.meta.get(), 0));
        });
        if (ReadAhead) c.reader = std::make_unique<RowReader>(c.rs.get(), static_cast<unsigned>(c.buf.size()));
        CreateFields(ReadColumns(c.meta.get()));
        FActive = true;
        SQLConnection->RegisterClient(this);
        // Needs FActive set first, as Next throws on a closed query; an empty result leaves Eof
        // true at once.
        Next();
    } catch (...) {
        DestroyFields();
        FActive = false;
        c.Release();
        throw;
    }
}

void TSQLQuery::Next() {
    if (!FActive) throw EDatabaseError("Query is not open");
    CursorImpl& c = *FCursor;
    if (!c.rs) {
        FEof = true;
        return;
    }
    Guarded([&] {
        if (c.reader) {
            FEof = !c.reader->Next(c.buf.data());
            return;
        }
        Status st;
        // Any result but RESULT_OK, the end of the rows included, ends the reading.
        FEof = c.rs->fetchNext(&st, c.buf.data()) != Firebird::IStatus::RESULT_OK;
    });
}

void TSQLQuery::Close() {
    if (!FActive) return;
    FActive = false;
    FEof = true;
    DestroyFields();
    FCursor->Release();
    if (SQLConnection) SQLConnection->UnregisterClient(this);
}

int TSQLQuery::ExecSQL() {
    if (!SQLConnection) throw EDatabaseError("Missing SQLConnection");
    // Bypasses the cursor: it runs in the connection's open transaction or in one of its own,
    // whether or not this query is open.
    return SQLConnection->ExecuteDirect(FSQL);
}

uint8_t* TSQLQuery::ActiveBuffer() { return FCursor->buf.data(); }

void TSQLQuery::ReadBlob(const TField& f, std::string& out) {
    CursorImpl& c = *FCursor;
    ISC_QUAD id;
    // The field holds the blob's id in the current row; memcpy copies it out of the byte buffer.
    std::memcpy(&id, c.buf.data() + f.Info().Offset, sizeof id);
    out.clear();
    Guarded([&] {
        Status st;
        const std::vector<unsigned char> bpb =
            BlobNeedsUtf8(f.Info()) ? Utf8BlobParams(f.Info().CharSet) : std::vector<unsigned char>();
        BlobHandle blob(c.att->openBlob(&st, c.tx.tra, &id, static_cast<unsigned>(bpb.size()), bpb.data()));
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            // A segment holds at most the chunk's 32768 bytes; every result before RESULT_NO_DATA
            // adds what it read.
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r == Firebird::IStatus::RESULT_NO_DATA) break;
            out.append(chunk, got);
        }
        dbx::Close(blob);
    });
}

void TSQLQuery::WriteBlob(TField&, const char*, size_t) { CheckEditable(); }

// Always throws, so WriteBlob can never change a field of a query.
void TSQLQuery::CheckEditable() const { throw EDatabaseError("Cannot modify a read-only dataset"); }

}  // namespace dbx
