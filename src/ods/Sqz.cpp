// Signed control bytes: c > 0 copies c literal bytes, c < 0 repeats the next
// byte -c times, and 0 copies nothing (writers use it to fill a page).
#include "ods/Sqz.h"

namespace ods {

bool Decompress(const uint8_t* data, size_t length, std::vector<uint8_t>& out, size_t limit) {
    size_t i = 0;
    while (i < length) {
        const int c = int8_t(data[i++]);
        if (c > 0) {
            if (i + size_t(c) > length || out.size() + size_t(c) > limit) return false;
            out.insert(out.end(), data + i, data + i + c);
            i += size_t(c);
        } else if (c < 0) {
            if (i >= length || out.size() + size_t(-c) > limit) return false;
            out.insert(out.end(), size_t(-c), data[i++]);
        }
    }
    return true;
}

bool ApplyDifferences(const std::vector<uint8_t>& diff, const std::vector<uint8_t>& base, std::vector<uint8_t>& out,
                      size_t limit) {
    out.clear();
    size_t i = 0;
    while (i < diff.size()) {
        const int c = int8_t(diff[i++]);
        if (c > 0) {
            // New bytes replace the base's at the current position.
            if (i + size_t(c) > diff.size() || out.size() + size_t(c) > limit) return false;
            out.insert(out.end(), diff.begin() + long(i), diff.begin() + long(i + size_t(c)));
            i += size_t(c);
        } else if (c < 0) {
            // The base's bytes are kept.
            const size_t n = size_t(-c);
            if (out.size() + n > base.size() || out.size() + n > limit) return false;
            out.insert(out.end(), base.begin() + long(out.size()), base.begin() + long(out.size() + n));
        }
    }
    return true;
}

}  // namespace ods
