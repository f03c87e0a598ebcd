#pragma once
// What damage cost a table, in the words LerBanco prints: the rows lost
// ("desconhecida" where a page's loss cannot be counted) and whether any row
// or value was lost at all.
#include <string>

#include "ods/Database.h"

namespace lerbanco {

// True when the report lost rows (counted or not) or values.
bool LostAny(const ods::TDamageReport& damage);
// The rows lost: "0", "12", "desconhecida", or "12 + desconhecida".
std::string RowsLostText(const ods::TDamageReport& damage);

}  // namespace lerbanco
