#pragma once
// A byte-for-byte copy into a file that this call creates: it never replaces a
// file that already exists, even one that appeared a moment ago.
#include <string>

// False when the copy cannot be made; a partial destination is removed, and
// `reason` tells why.
bool CopyFileExclusive(const std::string& from, const std::string& to, std::string* reason = nullptr);
