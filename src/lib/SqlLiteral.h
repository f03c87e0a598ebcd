#pragma once
// A value as a SQL literal that the engine reads back to the same value, in a
// script run with the databases' 8-bit character set: texts quoted (quotes
// doubled, bytes unchanged), texts with control bytes and binary data as hex
// literals, exact numerics with their scale, doubles in the shortest form that
// reads back to the same double, dates and times in ISO form.
#include <optional>
#include <string>

#include "dbx/Variant.h"

// Longest literal written: a statement of the engine's tool holds 64 KB, and a
// quoted text stands alone in no longer literal.
constexpr size_t kMaxLiteralBytes = 32000;

// The literal, or none when the value cannot be written as one (a text or blob
// longer than kMaxLiteralBytes, a double that is no number, infinite, or
// nearer to zero than 1E-307).
std::optional<std::string> SqlLiteral(const dbx::Variant& value);

// A column or table name as the engine's tool expects it: as it is when it is a
// plain upper-case name, otherwise in double quotes with quotes doubled.
std::string SqlIdentifier(const std::string& name);
