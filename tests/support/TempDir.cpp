// The one temporary folder of the tests.
#include "TempDir.h"

#include <unistd.h>

#include <random>

namespace fs = std::filesystem;

namespace testdb {

TempDir::TempDir(Access access) {
    std::random_device rd;
    const auto base = fs::temp_directory_path();
    for (;;) {
        FPath = base / ("convtest_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        if (fs::create_directory(FPath)) break;
    }
    if (access == Access::Everyone)
        fs::permissions(FPath, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken the owner's rights away to see a failure.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FPath, ec);
}

std::string TempDir::Copy(const std::string& file, const std::string& name) const {
    const fs::path to = FPath / (name.empty() ? fs::path(file).filename() : fs::path(name));
    fs::copy_file(file, to, fs::copy_options::overwrite_existing);
    // The engine opens files read-write even for queries.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return to.string();
}

void TempDir::BecomeHome() const {
    qputenv("HOME", QPath().toUtf8());
    qputenv("XDG_CONFIG_HOME", (QPath() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (QPath() + "/.local/share").toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace testdb
