// A small disk made by the test (see SmallDisk.h).
#include "SmallDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <string>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace faults {

TFullDiskWay FullDiskWay() {
    static const TFullDiskWay way = [] {
        testdb::TempDir dir;
        TSmallDisk probe(dir.File("sonda"), 64 * 1024);
        return probe.Mounted() ? TFullDiskWay::Tmpfs : TFullDiskWay::FileLimit;
    }();
    return way;
}

TSmallDisk::TSmallDisk(const std::string& folder, long long bytes) : FFolder(folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    FMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

TSmallDisk::~TSmallDisk() {
    // Lazily, so that a file some process still holds open cannot keep the test's folder.
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
}

long long TSmallDisk::Used() const {
    struct statvfs st {};
    if (::statvfs(FFolder.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.f_blocks - st.f_bfree) * static_cast<long long>(st.f_frsize);
}

}  // namespace faults
