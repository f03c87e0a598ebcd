/*
 * Holds the fixed list of the plan's table names, built once on the first call and returned by
 * reference.
 */
#include "conv/TableTally.h"

const std::vector<std::string>& PlanTables() {
    static const std::vector<std::string> tables = {
        "Emp",        "Cli",         "Forn",        "GrpNutr",     "GrpProd",        "Usr",
        "CliCont",    "Prod",        "Nutr",        "IcpGrpProd",  "Form",           "RelCliProd",
        "RelProdNutr", "RelFormNutr", "RelFormProd", "RelCliProdNutr", "RelFormProdNutr",
    };
    return tables;
}
