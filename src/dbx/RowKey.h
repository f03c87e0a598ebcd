#pragma once
// Names a row by its key, for the notes of the log (and any list of rows that
// were refused): "[GRPPROD_ID = 103]", every key column when the key has several.
#include <string>
#include <vector>

#include "dbx/TDataSet.h"

namespace dbx {

// The key of the current row of `ds`: each named column that `ds` has, in
// order, "NAME = value"; a text quoted and cut short when long, a null as
// "null". Empty when `ds` has none of the columns.
std::string RowKeyNote(const TDataSet& ds, const std::vector<std::string>& keyColumns);

// The same note from names and the texts of their values, paired in order;
// empty when there are none.
std::string RowKeyNote(const std::vector<std::string>& names, const std::vector<std::string>& valueTexts);

}  // namespace dbx
