#pragma once
// Origins for the fault cases, built from the origin schema or the bundled
// sample, and the pictures taken of a database before and after a run: rows
// per table, a dump of metadata and every row, the engine's validation.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Isql.h"
#include "Shell.h"

namespace faults {

using testdb::Exists;
using testdb::Isql;
using testdb::IsqlHolder;
using testdb::Lines;
using testdb::ReadBytes;
using testdb::ShellQuote;
using testdb::WriteBytes;

// Bytes that are no database, the same at every run.
std::string RandomBytes(size_t n);
// A name as a quoted SQL identifier.
std::string SqlName(const std::string& name);
// A text as a SQL string literal, quotes doubled.
std::string SqlText(const std::string& s);

// A Ravelmont origin: db/origin_schema.sql, then `sql` (UTF-8) in the same session.
void MakeOrigin(const std::string& file, const std::string& sql);
// The bundled sample origin without its one orphan contact: it converts without error.
void CopyCleanSample(const std::string& file);
// Adds `n` contacts of a client that does not exist (keys from 100000 on):
// the destination refuses each one.
void AddOrphanContacts(const std::string& file, int n);
// Rows per user table, by the engine's (upper-case) table name.
using Counts = std::map<std::string, long long>;
Counts RowCounts(const std::string& file);
// Metadata and every row of every user table, as the engine's own tool prints
// them: one line a row, a blob as its length and the engine's hash of it.
std::string Dump(const std::string& file);
using testdb::Validate;
// The database validates without errors; page warnings (pages that a write
// cut short left allocated but unused) only when allowed.
void ExpectValid(const std::string& file, bool pageWarningsAllowed);

}  // namespace faults
