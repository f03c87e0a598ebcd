// Page-patch target: the input is a few patches (PagePatch.h) to one of the
// real seed files, applied in place to a scratch copy, read, and undone.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "PagePatch.h"
#include "ReadAll.h"
#include "Scratch.h"

namespace {
struct TSeed {
    std::string Bytes;
    std::unique_ptr<fuzzpatch::TSeedPages> Pages;
    std::string Path;  // the scratch copy
    int Fd = -1;
};

std::vector<TSeed>& Seeds() {
    static std::vector<TSeed> seeds;
    return seeds;
}

void Write(int fd, size_t at, const std::string& bytes) {
    if (::pwrite(fd, bytes.data(), bytes.size(), off_t(at)) != ssize_t(bytes.size())) {
        std::perror("pwrite");
        std::abort();
    }
}
}  // namespace

// ODS_FUZZ_SEEDS: the unpacked seed files, in the order of fuzzpatch::SeedNames(), separated by ':'.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* list = std::getenv("ODS_FUZZ_SEEDS");
    if (!list) {
        std::fprintf(stderr, "ODS_FUZZ_SEEDS names no seed files\n");
        std::exit(2);
    }
    std::stringstream names(list);
    std::string name;
    for (size_t i = 0; std::getline(names, name, ':'); ++i) {
        TSeed s;
        std::ifstream in(name, std::ios::binary);
        s.Bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (s.Bytes.empty()) {
            std::fprintf(stderr, "seed %s is empty or missing\n", name.c_str());
            std::exit(2);
        }
        s.Pages = std::make_unique<fuzzpatch::TSeedPages>(s.Bytes);
        s.Path = fuzzread::ScratchFile(("ods-fuzz-seed" + std::to_string(i)).c_str());
        std::ofstream(s.Path, std::ios::binary | std::ios::trunc).write(s.Bytes.data(), std::streamsize(s.Bytes.size()));
        s.Fd = ::open(s.Path.c_str(), O_WRONLY);
        if (s.Fd < 0) {
            std::perror(s.Path.c_str());
            std::exit(2);
        }
        Seeds().push_back(std::move(s));
    }
    std::atexit([] {
        for (const TSeed& s : Seeds()) ::unlink(s.Path.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TSeed& seed = Seeds()[fuzzpatch::SeedOf(data, size, Seeds().size())];
    const std::vector<fuzzpatch::TPatch> patches = fuzzpatch::Decode(data, size, seed.Bytes, *seed.Pages);
    for (const fuzzpatch::TPatch& p : patches) Write(seed.Fd, p.At, p.Bytes);
    try {
        // The seeds hold up to 128,572 rows a table: the first rows of each
        // table keep a run short, and the patches reach the pages they are on.
        fuzzread::ReadAll(seed.Path, {100, false});
    } catch (const std::exception& e) {
        fuzzread::Undocumented(e);
    }
    for (auto p = patches.rbegin(); p != patches.rend(); ++p) Write(seed.Fd, p->At, seed.Bytes.substr(p->At, p->Bytes.size()));
    return 0;
}
