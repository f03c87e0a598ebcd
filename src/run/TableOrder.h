#pragma once
// Which tables of the plan may be copied at the same time, read from the
// destination's catalog: two tables are bound when one refers to the other by
// a foreign key, or when a trigger of one reads or writes the other (through
// a procedure too). Of two bound tables, the later in the plan starts only
// after the earlier one has committed, as when the tables are copied one
// after another.
#include <string>
#include <vector>

namespace dbx {
class TSQLConnection;
}

// For each table of `plan`, the indexes of the earlier tables it waits for.
// Table names are compared without regard to case.
std::vector<std::vector<size_t>> TablesToWaitFor(dbx::TSQLConnection& destination,
                                                 const std::vector<std::string>& plan);
