#pragma once
// A set of places in a reading order (1 for the first row read), one bit per
// place up to the highest in the set: a table whose every row is refused
// keeps the list of its refused rows in an eighth of a byte a row read.
#include <cstdint>
#include <vector>

namespace base {

class TOrdinalSet {
public:
    // Places below 1 are no place and are not kept.
    void Add(int64_t ordinal);
    bool Contains(int64_t ordinal) const;

private:
    std::vector<uint64_t> FBits;  // bit (n - 1) for place n
};

}  // namespace base
