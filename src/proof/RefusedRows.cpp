// The rows a copy refused, by key or by place (see RefusedRows.h).
#include "proof/RefusedRows.h"

#include <algorithm>
#include <functional>

#include "dbx/Variant.h"
#include "lib/SqlLiteral.h"

namespace proof {

void TRefusedRows::AddKey(std::string_view identity) {
    FKeys.push_back(KeyHash(identity));
    FSorted = false;
}

const std::vector<uint64_t>& TRefusedRows::Keys() const {
    if (!FSorted) std::sort(FKeys.begin(), FKeys.end());
    FSorted = true;
    return FKeys;
}

// The verification builds the same text in place, row after row (TableProof.cpp).
std::string KeyIdentity(const std::vector<std::string>& literals) {
    std::string identity;
    for (size_t i = 0; i < literals.size(); ++i) {
        // A control byte is never part of a literal: a text that holds one is written in hex.
        if (i) identity += '\x1F';
        identity += literals[i];
    }
    return identity;
}

std::string KeyLiteral(const dbx::Variant& value) {
    const std::optional<std::string> literal = SqlLiteral(value);
    return literal ? *literal : std::string("NULL");
}

uint64_t KeyHash(std::string_view identity) { return std::hash<std::string_view>()(identity); }

}  // namespace proof
