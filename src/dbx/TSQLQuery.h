#pragma once
// A SQL statement on a connection: opened to read its rows forward, or executed.
#include <memory>
#include <string>

#include "dbx/TDataSet.h"

namespace dbx {

class TSQLConnection;
struct CursorImpl;

class TSQLQuery : public TDataSet {
public:
    TSQLQuery();
    ~TSQLQuery() override;

    TSQLConnection* SQLConnection = nullptr;
    // Read the rows ahead, on a thread of the query's own, while the caller
    // works on the current one; they arrive in the same order, and a failure
    // of the reading comes from the Next that reaches it. Read at Open.
    bool ReadAhead = false;

    // The SQL text may only be replaced while the query is closed.
    const std::string& SQL() const { return FSQL; }
    void SetSQL(const std::string& sql);

    // Runs the text (connecting first when needed) and stands on the first row.
    void Open() override;
    void Close() override;
    void Next() override;
    // Runs the text as a one-off command; returns the rows affected.
    int ExecSQL();

    uint8_t* ActiveBuffer() override;
    void ReadBlob(const TField& f, std::string& out) override;
    void WriteBlob(TField& f, const char* p, size_t n) override;
    void CheckEditable() const override;

private:
    std::string FSQL;
    std::unique_ptr<CursorImpl> FCursor;
};

}  // namespace dbx
