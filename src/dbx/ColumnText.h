#pragma once
// Texts between the program and a column: the bytes a column holds (Windows-1252
// or UTF-8, by its character set), and a value as a message quotes it.
#include <string>

#include "dbx/TColumnInfo.h"
#include "dbx/Variant.h"

namespace dbx {

// UTF-8, cut short when long (see base::QuoteShort).
std::string QuotedValue(const Variant& v);

// A text value in the bytes column `c` holds: `bytes` points at the value's
// own bytes or at `scratch`. False when a character cannot be held by
// Windows-1252; `bad` gets it.
bool TextForColumn(const TColumnInfo& c, const Variant& v, const std::string*& bytes, std::string& scratch,
                   std::string& bad);

// The value error of a character Windows-1252 cannot hold, named also by its number.
[[noreturn]] void FailNotInCodePage(const std::string& field, const Variant& v, const std::string& bad);

}  // namespace dbx
