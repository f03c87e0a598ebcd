#pragma once
// Which lines of a data page may be trusted. A line whose bounds or header are
// impossible is damaged; a disk damages whole sectors, so a record sharing a
// 512-byte sector with a damaged one may have lost bytes its own checks cannot
// see, and is doubted too. Every record taken from a page is judged so: rows,
// their pieces and older versions, blobs.
#include <cstdint>
#include <string>
#include <vector>

namespace ods {

enum TDoubt : uint8_t { kSound = 0, kDamaged = 1, kBeside = 2 };

// Why line `line` of a data page of `count` lines cannot be a record of it;
// empty when it can. `next` is the last transaction the header gave.
std::string LineFault(const uint8_t* page, size_t pageSize, uint32_t line, uint32_t count, bool ods12, uint64_t next);

// The doubt of every line of the page (its line count already checked);
// false, with `doubt` empty, when every line is sound.
bool MarkDoubts(const uint8_t* page, size_t pageSize, bool ods12, uint64_t next, std::vector<uint8_t>& doubt);

// What a doubted line is told as.
std::string DoubtText(const uint8_t* page, size_t pageSize, uint32_t line, uint8_t doubt, bool ods12, uint64_t next);

}  // namespace ods
