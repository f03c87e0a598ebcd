// The structure's primary keys (see StructureKeys.h), as db/structure.sql declares them.
#include "proof/StructureKeys.h"

#include "base/Text.h"

namespace proof {

namespace {
// One table's primary key columns, in the key's order. Relation tables list several columns.
struct TKey {
    const char* table;
    std::vector<std::string> columns;
};

// Table names are matched without regard to letter case, and the first entry of a name wins.
const TKey kKeys[] = {
    {"Emp", {"Emp_Id"}},
    {"Cli", {"Cli_Id"}},
    {"Forn", {"Forn_Id"}},
    {"GrpNutr", {"GrpNutr_Id"}},
    {"GrpProd", {"GrpProd_Id"}},
    {"Usr", {"Usr_Id"}},
    {"CliCont", {"CliCont_Id"}},
    {"Prod", {"Prod_Id"}},
    {"Nutr", {"Nutr_Id"}},
    {"IcpGrpProd", {"GrpProd_Id1", "GrpProd_Id2"}},
    {"Form", {"Form_Id"}},
    {"RelCliProd", {"Cli_Id", "Prod_Id"}},
    {"RelProdNutr", {"Prod_Id", "Nutr_Id"}},
    {"RelFormNutr", {"Form_Id", "Nutr_Id"}},
    {"RelFormProd", {"Form_Id", "Prod_Id"}},
    {"RelCliProdNutr", {"Cli_Id", "Prod_Id", "Nutr_Id"}},
    {"RelFormProdNutr", {"Form_Id", "Prod_Id", "Nutr_Id"}},
};
}  // namespace

// Scans the list in order and returns a copy of the matching columns. A table that is not listed
// gets an empty list, which means no key.
std::vector<std::string> StructureKey(const std::string& table) {
    for (const TKey& k : kKeys)
        if (base::SameText(k.table, table)) return k.columns;
    return {};
}

}  // namespace proof
