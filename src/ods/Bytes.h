#pragma once
// Little-endian fields of pages and records. Every file the reader accepts was
// written by a little-endian machine, so the bytes are read as such on any host.
#include <cstdint>
#include <cstring>

namespace ods {

inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t S16(const uint8_t* p) { return int16_t(U16(p)); }
inline uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
inline int32_t S32(const uint8_t* p) { return int32_t(U32(p)); }
inline int64_t S64(const uint8_t* p) { return int64_t(uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32)); }
inline double F64(const uint8_t* p) {
    const uint64_t u = uint64_t(S64(p));
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
inline float F32(const uint8_t* p) {
    const uint32_t u = U32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace ods
