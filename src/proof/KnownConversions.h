#pragma once
// The changes the conversion makes to a value on purpose, each known by its
// name, so that the comparison expects them rather than overlooking a
// difference: the rules that fill in what the new structure requires and the
// old one may leave empty, and the default a column takes for a null that the
// insert leaves out. Rounding into a smaller scale is the destination field's
// own conversion (see TableProof.cpp), named there.
#include <string>
#include <vector>

namespace dbx {
class TDataSet;
class TField;
}  // namespace dbx

namespace proof {

// One rule of the conversion on one destination column.
struct TRule {
    enum TKind { NullToZero, EmptyTo };
    const char* table;
    const char* column;
    TKind kind;
    const char* value;  // EmptyTo's text
};

// A rule bound to the field of a row it fills.
struct TBoundRule {
    TRule rule;
    dbx::TField* field;
    std::string name;  // how the log names it
};

// The table's rules bound to the fields of `row`; a column the row lacks has none.
std::vector<TBoundRule> BindRules(const std::string& table, const dbx::TDataSet& row);

// Applies the rule to the row as the conversion does before each row is
// posted; true when it changed the value.
bool ApplyRule(const TBoundRule& r);

// The name of the default a null takes in the column, and of a rounding into its scale.
std::string DefaultName(const std::string& column);
std::string RoundingName(const std::string& column, int decimals);

}  // namespace proof
