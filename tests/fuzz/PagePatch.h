#pragma once
// A short list of patches to a real database file, as the page-patch fuzz
// target takes them and the ordinary suite replays them. Each patch names a
// page by its kind and its index among the seed's pages of that kind, so that
// the fuzzer reaches every kind of page (and the records on data pages)
// without guessing page numbers:
//
//   byte 0          which seed file (modulo the number of seeds)
//   then patches    kind u8, index u16, place u8, offset u16, length u8, bytes
//
// `place` modulo 3: 0 at `offset` in the page; 1 at `offset` into the record
// of line (offset >> 8) of a data page; 2 in the line directory of a data page.
// Header only, with no dependency but the standard library.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzpatch {

// The seeds, in the order byte 0 chooses them: one file of each structure.
// The first two are old engines' files of tests/data/old-files, the last was
// made by this system's engine (tests/data/fuzz/seeds).
inline const std::vector<std::string>& SeedNames() {
    static const std::vector<std::string> names{"historia-fb15-1024", "historia-fb21-4096", "historia-12"};
    return names;
}

// Kinds of pages a patch may name.
enum TKind : uint8_t {
    kHeader, kPageInventory, kTxInventory, kPointer, kSystemData, kUserData, kOrphanData, kBlob, kIndexRoot, kIndex,
    kGenerator, kOther, kKinds
};

inline uint16_t Get16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
inline uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | (uint32_t(Get16(b, at + 2)) << 16); }

// A seed's pages by kind. Data pages of user tables are only the first few of
// each table: the fuzz target reads the first rows of each table, and a patch
// of a page it never reads finds nothing.
class TSeedPages {
public:
    explicit TSeedPages(const std::string& bytes) {
        if (bytes.size() < 1024) return;
        PageSize = Get16(bytes, 16);
        if (PageSize < 1024 || bytes.size() < PageSize) return;
        const uint32_t count = uint32_t(bytes.size() / PageSize);
        for (uint32_t p = 0; p < count; ++p) {
            const size_t at = size_t(p) * PageSize;
            const uint8_t type = uint8_t(bytes[at]);
            switch (type) {
                case 1: Pages[kHeader].push_back(p); break;
                case 2: Pages[kPageInventory].push_back(p); break;
                case 3: Pages[kTxInventory].push_back(p); break;
                case 4: Pages[kPointer].push_back(p); break;
                case 5: {
                    const bool orphan = uint8_t(bytes[at + 1]) & 0x01;
                    if (Get16(bytes, at + 20) < 128) Pages[kSystemData].push_back(p);
                    else if (orphan) Pages[kOrphanData].push_back(p);
                    else if (Get32(bytes, at + 16) < kFirstUserPages) Pages[kUserData].push_back(p);
                    break;
                }
                case 6: Pages[kIndexRoot].push_back(p); break;
                case 7: Pages[kIndex].push_back(p); break;
                case 8: Pages[kBlob].push_back(p); break;
                case 9: Pages[kGenerator].push_back(p); break;
                default: Pages[kOther].push_back(p); break;
            }
        }
    }

    // The page a patch names: kind and index both taken modulo what exists.
    uint32_t Pick(uint8_t kind, uint16_t index) const {
        std::vector<uint8_t> present;
        for (uint8_t k = 0; k < kKinds; ++k)
            if (!Pages[k].empty()) present.push_back(k);
        if (present.empty()) return 0;
        const std::vector<uint32_t>& list = Pages[present[kind % present.size()]];
        return list[index % list.size()];
    }

    static constexpr uint32_t kFirstUserPages = 8;
    unsigned PageSize = 0;
    std::vector<uint32_t> Pages[kKinds];
};

struct TPatch {
    size_t At;  // byte offset in the file
    std::string Bytes;
};

// The seed an input chooses, and its patches; patches past a page's end are cut there.
inline size_t SeedOf(const uint8_t* data, size_t size, size_t seeds) { return size == 0 || seeds == 0 ? 0 : data[0] % seeds; }

inline std::vector<TPatch> Decode(const uint8_t* data, size_t size, const std::string& seed, const TSeedPages& pages) {
    // More patches than this only slow each run; real damage is a few places.
    constexpr size_t kMaxPatches = 16;
    // A patch longer than a record header and a bit seldom helps and costs mutations.
    constexpr size_t kMaxPatchBytes = 64;
    std::vector<TPatch> out;
    const unsigned ps = pages.PageSize;
    if (ps == 0) return out;
    size_t at = 1;
    while (at + 7 <= size && out.size() < kMaxPatches) {
        const uint8_t kind = data[at], place = data[at + 3] % 3, length = uint8_t(data[at + 6] % kMaxPatchBytes + 1);
        const uint16_t index = uint16_t(data[at + 1] | (data[at + 2] << 8));
        uint16_t offset = uint16_t(data[at + 4] | (data[at + 5] << 8));
        at += 7;
        const uint32_t page = pages.Pick(kind, index);
        const size_t base = size_t(page) * ps;
        size_t inPage = offset % ps;
        if (place != 0 && uint8_t(seed[base]) == 5) {
            const unsigned count = Get16(seed, base + 22);
            if (count > 0 && 24 + 4 * count <= ps) {
                const unsigned line = (offset >> 8) % count;
                if (place == 1) {
                    const unsigned off = Get16(seed, base + 24 + 4 * line), len = Get16(seed, base + 26 + 4 * line);
                    if (off != 0 && len != 0 && off + len <= ps) inPage = off + (offset & 0xFF) % len;
                } else {
                    inPage = 24 + 4 * line + (offset & 3);
                }
            }
        }
        std::string bytes(reinterpret_cast<const char*>(data + at), std::min<size_t>(length, size - at));
        at += bytes.size();
        if (inPage + bytes.size() > ps) bytes.resize(ps - inPage);
        out.push_back({base + inPage, std::move(bytes)});
    }
    return out;
}

}  // namespace fuzzpatch
