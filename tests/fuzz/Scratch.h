#pragma once
// The file a fuzz input is read from: in memory-backed /dev/shm where there is
// one, so that a run writes no disk.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>

#include "base/Misc.h"

namespace fuzzread {

inline std::string ScratchFile(const char* name) {
    const char* dir = std::getenv("ODS_FUZZ_TMP");
    std::string d = dir ? dir : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    return d + "/" + name + "-" + std::to_string(getpid()) + ".fdb";
}

// An exception the reader does not document: the input is a finding.
[[noreturn]] inline void Undocumented(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    std::fprintf(stderr, "finding: undocumented exception %s: %s\n", own ? own->ClassName() : "std::exception", e.what());
    std::abort();
}

}  // namespace fuzzread
