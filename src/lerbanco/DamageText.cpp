// The loss of a damaged table, told as a number where the reader could count it.
#include "lerbanco/DamageText.h"

namespace lerbanco {

bool LostAny(const ods::TDamageReport& damage) {
    return damage.RowsLost() > 0 || damage.LossUnknown() || damage.ValuesLost() > 0;
}

std::string RowsLostText(const ods::TDamageReport& damage) {
    if (!damage.LossUnknown()) return std::to_string(damage.RowsLost());
    if (damage.RowsLost() == 0) return "desconhecida";
    return std::to_string(damage.RowsLost()) + " + desconhecida";
}

}  // namespace lerbanco
