#pragma once
// Which columns two datasets have in common, by name.
#include <string>
#include <vector>

#include "dbx/TDataSet.h"
#include "base/TStringList.h"

// S := the names of DataSet1's fields that DataSet2 also has (any letter case),
// in DataSet1's order and letter case.
void GetSameFieldNames(const dbx::TDataSet& DataSet1, const dbx::TDataSet& DataSet2, TStringList& S);

// The common names less those in IgnoreFieldNames (each element: names separated
// by ";", blanks ignored), joined by ";". A name that needs it is written in
// double quotes.
std::string GetSameFieldNames(const dbx::TDataSet& DataSet1, const dbx::TDataSet& DataSet2,
                              const std::vector<std::string>& IgnoreFieldNames);

// Reads a field-name list back, as the copier does: pieces between ";", trimmed
// of blanks, each looked up in `ds` by name (quoting is not undone); appends
// the fields to `out`. Fails with EDatabaseError for a name `ds` lacks.
void ResolveFields(const std::string& campos, const dbx::TDataSet& ds, std::vector<dbx::TField*>& out);
