// The conversion's deliberate changes to values, by name (see KnownConversions.h).
#include "proof/KnownConversions.h"

#include "base/Text.h"
#include "dbx/TDataSet.h"
#include "dbx/TField.h"

namespace proof {

namespace {
// The same rules as the conversion plan's hooks, stated here on their own: a
// change to the plan that this list does not make shows as a difference.
const TRule kRules[] = {
    {"Cli", "Cli_Prods_Moeda", TRule::NullToZero, nullptr},
    {"Form", "Form_Prods_Moeda", TRule::NullToZero, nullptr},
    {"RelFormProd", "RelFormProd_RestrFixa", TRule::EmptyTo, "F"},
    {"RelFormProd", "RelFormProd_SolInt", TRule::EmptyTo, "T"},
};
}  // namespace

std::vector<TBoundRule> BindRules(const std::string& table, const dbx::TDataSet& row) {
    std::vector<TBoundRule> bound;
    for (const TRule& r : kRules) {
        dbx::TField* f = base::SameText(r.table, table) ? row.FindField(r.column) : nullptr;
        if (!f) continue;
        const std::string name = r.kind == TRule::NullToZero
                                     ? f->FieldName() + ": nulo na origem, 0 no destino (regra da conversão)"
                                     : f->FieldName() + ": vazio na origem, \"" + r.value +
                                           "\" no destino (regra da conversão)";
        bound.push_back({r, f, name});
    }
    return bound;
}

bool ApplyRule(const TBoundRule& r) {
    // As the plan's hooks test them: a null for the number, an empty text (a
    // null reads as one) for the flag; blanks are text and stay.
    switch (r.rule.kind) {
        case TRule::NullToZero:
            if (!r.field->IsNull()) return false;
            r.field->SetAsInteger(0);
            return true;
        case TRule::EmptyTo:
            if (!r.field->AsString().empty()) return false;
            r.field->SetAsString(r.rule.value);
            return true;
    }
    return false;
}

std::string DefaultName(const std::string& column) {
    return column + ": nulo na origem, valor padrão da coluna no destino";
}

std::string RoundingName(const std::string& column, int decimals) {
    return column + ": arredondado para a escala do destino (" + std::to_string(decimals) + " casas decimais)";
}

}  // namespace proof
