#pragma once
// The primary keys of the new product's structure, for a comparison that has
// no engine to ask (LerBanco): the page reader does not read constraints. The
// conversion itself takes each key from the destination as it copies.
#include <string>
#include <vector>

namespace proof {

// The key columns of `table` (any letter case); empty for a table the structure does not have.
std::vector<std::string> StructureKey(const std::string& table);

}  // namespace proof
