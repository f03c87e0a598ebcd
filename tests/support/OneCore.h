#pragma once
// The single-core way for as long as it lives (CONV_UM_NUCLEO=1: one table at
// a time, read and written on one thread), for tests of what the copier does
// at a given table with no other table copied beside it.
#include <cstdlib>

namespace testdb {

struct OneCore {
    OneCore() { setenv("CONV_UM_NUCLEO", "1", 1); }
    ~OneCore() { unsetenv("CONV_UM_NUCLEO"); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
};

}  // namespace testdb
