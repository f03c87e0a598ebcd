// Whole-file target: the input is a database file's bytes, read whole.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "ReadAll.h"
#include "Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzread::ScratchFile("ods-fuzz-whole");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        fuzzread::ReadAll(path);
    } catch (const std::exception& e) {
        fuzzread::Undocumented(e);
    }
    return 0;
}
