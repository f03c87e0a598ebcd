#pragma once
// The header page: which on-disk structure the file holds, and whether the
// reader may read it at all.
#include <cstdint>

namespace ods {

class TPageFile;

// The system tables' built-in layouts differ by on-disk structure.
enum class TLayout { Ods10, Ods110, Ods111, Ods112, Ods12 };

struct THeader {
    int Major = 0;
    int Minor = 0;           // ODS 10/11: the minor at creation, which chose the system tables' layouts
    unsigned PageSize = 0;
    TLayout Layout = TLayout::Ods12;
    int Dialect = 3;
    bool ReadOnly = false;
    uint32_t PagesPointer = 0;  // first pointer page of RDB$PAGES
    uint64_t Oit = 0, Oat = 0, Next = 0;
};

// Reads and judges page 0; throws ERefused with the reason.
THeader ReadHeader(TPageFile& file);

}  // namespace ods
