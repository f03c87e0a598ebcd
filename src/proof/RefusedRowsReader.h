#pragma once
// A run's file of refused rows read back ("ConvCalvorinde_rejeitados.sql",
// written by the run beside its log): each INSERT's row becomes a refused row
// of its table, by the literals of its key columns, as the run's own
// verification excuses it (see RefusedRows.h). The file's comments (reasons,
// values lost from kept rows) are not read.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "proof/RefusedRows.h"

namespace proof {

struct TRefusedOfTable {
    TRefusedRows rows;       // by key
    int64_t listed = 0;      // INSERTs of the table in the file
    int64_t withoutKey = 0;  // of those, rows that cannot be named by a key: the table has none, or
                             // the INSERT lacks one of its columns
};

// By table, named as stored: an unquoted name in upper case, a quoted one as it is.
using TRefusedByTable = std::map<std::string, TRefusedOfTable>;
// The key columns of a table named as stored; empty when it has none.
using TKeyOf = std::function<std::vector<std::string>(const std::string& table)>;

// Fails with a Portuguese reason when the file cannot be read or is not a
// file of refused rows (its first line is not the run's header, or a line is
// neither a comment, an INSERT of the form the run writes, nor the COMMIT).
TRefusedByTable ReadRefusedRowsFile(const std::string& path, const TKeyOf& keyOf);

}  // namespace proof
