// The conversion plan and its hooks (see ConvPlan.h).
#include "run/ConvPlan.h"

#include "base/Misc.h"
#include "dbx/TDataSet.h"
#include "dbx/TField.h"

using dbx::TField;

namespace {
// A column that is missing is no failure; one of another class is.
TField* RequireSmallint(TField* f) {
    if (f && !dynamic_cast<dbx::TSmallintField*>(f)) throw EInvalidCast("Invalid class typecast");
    return f;
}

TField* RequireString(TField* f) {
    if (f && !dynamic_cast<dbx::TStringField*>(f)) throw EInvalidCast("Invalid class typecast");
    return f;
}

void NullToZero(TField* f) {
    if (f && f->IsNull()) f->SetAsInteger(0);
}

void EmptyTo(TField* f, const char* value) {
    if (f && f->AsString().empty()) f->SetAsString(value);
}

// Customers and solutions: the currency of their products, 0 when the origin has none.
const TPlanHook kCurrency[] = {
    {[](const dbx::TDataSet& d, TPlanHookFields& f) { f.first = RequireSmallint(d.FindField("Cli_Prods_Moeda")); },
     [](TPlanHookFields& f) { NullToZero(f.first); }},
    {[](const dbx::TDataSet& d, TPlanHookFields& f) { f.first = RequireSmallint(d.FindField("Form_Prods_Moeda")); },
     [](TPlanHookFields& f) { NullToZero(f.first); }},
};

// Products in a solution: a restriction not fixed, and a whole solution, unless told.
const TPlanHook kProductInSolution = {
    [](const dbx::TDataSet& d, TPlanHookFields& f) {
        f.first = RequireString(d.FindField("RelFormProd_RestrFixa"));
        f.second = RequireString(d.FindField("RelFormProd_SolInt"));
    },
    [](TPlanHookFields& f) {
        EmptyTo(f.first, "F");
        EmptyTo(f.second, "T");
    }};
}  // namespace

const std::array<TPlanStep, 17> kPlan = {{
    {"Emp", "2.1: Empresas", true, nullptr},
    {"Cli", "2.2: Clientes", true, &kCurrency[0]},
    {"Forn", "2.3: Fornecedores", true, nullptr},
    {"GrpNutr", "2.4: Grupos de Nutrientes", true, nullptr},
    {"GrpProd", "2.5: Grupos de Produtos", true, nullptr},
    {"Usr", "3.1: Usuários", true, nullptr},
    {"CliCont", "3.2: Contatos do Cliente", true, nullptr},
    {"Prod", "3.3: Produtos", true, nullptr},
    {"Nutr", "3.4: Nutrientes", true, nullptr},
    {"IcpGrpProd", "3.5: Incompatibilidades entre Grupos de Produtos", false, nullptr},
    {"Form", "4.1: Soluções", true, &kCurrency[1]},
    {"RelCliProd", "4.2: RelCliProd", false, nullptr},
    {"RelProdNutr", "4.3: RelProdNutr", false, nullptr},
    {"RelFormNutr", "5.1: Nutrientes da Solução", false, nullptr},
    {"RelFormProd", "5.2: Produtos na Solução", false, &kProductInSolution},
    {"RelCliProdNutr", "5.3: Nutrientes do Alimento ajustados no Cliente", false, nullptr},
    // The plan numbers this task 5.1 again; the caption keeps its number.
    {"RelFormProdNutr", "5.1: Nutrientes do Alimento na Solução", false, nullptr},
}};
