// A set of places in a reading order, one bit each (see OrdinalSet.h).
#include "base/OrdinalSet.h"

#include <algorithm>

namespace base {

void TOrdinalSet::Add(int64_t ordinal) {
    if (ordinal < 1) return;
    const uint64_t bit = uint64_t(ordinal - 1);
    const size_t word = size_t(bit / 64);
    // Doubled, not grown a word at a time: places mostly come in order.
    if (word >= FBits.size()) FBits.resize(std::max(word + 1, FBits.size() * 2));
    FBits[word] |= uint64_t(1) << (bit % 64);
}

bool TOrdinalSet::Contains(int64_t ordinal) const {
    if (ordinal < 1) return false;
    const uint64_t bit = uint64_t(ordinal - 1);
    const size_t word = size_t(bit / 64);
    return word < FBits.size() && (FBits[word] >> (bit % 64)) & 1;
}

}  // namespace base
