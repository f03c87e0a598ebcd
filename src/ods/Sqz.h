#pragma once
// Record compression: the run-length control streams of stored records and of
// the differences an update leaves instead of a whole older image.
#include <cstdint>
#include <string>
#include <vector>

namespace ods {

// Appends the decompressed bytes of one piece to `out`. Returns false when the
// stream is malformed or the output would pass `limit` bytes.
bool Decompress(const uint8_t* data, size_t length, std::vector<uint8_t>& out, size_t limit);

// Applies a difference stream to `base` (the newer version's image), writing the
// older image to `out`. Returns false when the differences do not fit the base
// or the output would pass `limit` bytes.
bool ApplyDifferences(const std::vector<uint8_t>& diff, const std::vector<uint8_t>& base, std::vector<uint8_t>& out,
                      size_t limit);

}  // namespace ods
