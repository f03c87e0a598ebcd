#pragma once
// Values as the comparison keeps and shows them: a row's values as one string
// of bytes (equal strings, equal values; nothing is rounded or trimmed), and a
// value as a difference line quotes it.
#include <cstdint>
#include <string>

#include "dbx/Variant.h"

namespace proof {

// Appends the image of `v`: its kind, then exactly what it holds.
void AppendImage(const dbx::Variant& v, std::string& image);
// The value whose image starts at `at`; `at` moves past it.
dbx::Variant ReadImage(const std::string& image, size_t& at);

// 'text' (UTF-8, cut short when long), 12.50, 2001-02-03 04:05:06.0000, 0x0A1B, null.
std::string ValueText(const dbx::Variant& v);

}  // namespace proof
