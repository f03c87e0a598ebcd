#pragma once
// The rows a copy refused, as the verification excuses them: by the values of
// their key where the table has one, so that an origin that gives its rows in
// another order the second time (a server's query has no order of its own)
// still excuses the very rows refused; by their place in the reading order
// only where the table has no key.
//
// A key is kept as a 64-bit hash of its values' SQL literals (eight bytes a
// refused row, not the values): two keys that share a hash would excuse a
// copied row in place of a refused one, and that row then stands in the
// destination with no origin row, a difference that is told, never hidden.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrdinalSet.h"

namespace dbx {
class Variant;
}

namespace proof {

class TRefusedRows {
public:
    // A refused row at `place` (1 for the first row read).
    void AddPlace(int64_t place) {
        FPlaces.Add(place);
        FHasPlaces = true;
    }
    // A refused row by its key: KeyIdentity of its key columns' literals.
    void AddKey(std::string_view identity);

    bool HasPlace(int64_t place) const { return FPlaces.Contains(place); }
    // Whether places were added (the file of refused rows has none).
    bool HasPlaces() const { return FHasPlaces; }
    // Whether rows were added by key: the verification then excuses by key.
    bool HasKeys() const { return !FKeys.empty(); }
    // The keys' hashes, one per row added by key, sorted (here, once, rather
    // than copied: a refusal storm refuses a million rows).
    const std::vector<uint64_t>& Keys() const;

private:
    base::TOrdinalSet FPlaces;
    bool FHasPlaces = false;
    mutable std::vector<uint64_t> FKeys;
    mutable bool FSorted = true;
};

// One key of a row: the SQL literals of its key columns' values, in the key's
// order, as the file of refused rows writes them (lib/SqlLiteral).
std::string KeyIdentity(const std::vector<std::string>& literals);
// The literal of one value as that file writes it: "NULL" for one it cannot write.
std::string KeyLiteral(const dbx::Variant& value);
uint64_t KeyHash(std::string_view identity);

}  // namespace proof
