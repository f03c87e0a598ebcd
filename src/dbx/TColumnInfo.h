#pragma once
// The description of one column as the engine gives it (name, type, size,
// character set, nullability) and where its value and null flag lie in a row buffer.
#include <string>

namespace dbx {

struct TColumnInfo {
    std::string Name;
    std::string Relation;     // the table the column comes from, when it is one
    unsigned SqlType = 0;     // engine type code without the null flag
    int SubType = 0;          // blob subtype: 1 text, 0 binary
    unsigned Length = 0;      // bytes in the buffer (chars for CHAR/VARCHAR in a 1-byte charset)
    int Scale = 0;            // engine scale, <= 0
    unsigned CharSet = 0;
    bool Nullable = true;
    bool HasDefault = false;  // the table gives the column a default value
    unsigned Offset = 0;
    unsigned NullOffset = 0;
    unsigned Index = 0;       // position among the dataset's columns
};

}  // namespace dbx
