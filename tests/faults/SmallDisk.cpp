// Small file systems mounted by the tests (see SmallDisk.h).
#include "SmallDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace faults {

SmallDisk::SmallDisk(const std::string& folder, long sizeKb, bool readOnly) : FFolder(folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(sizeKb) + "k,mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0)
        FMounted = true;
    else
        FWhy = "mount tmpfs " + folder + ": " + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
}

void SmallDisk::Fill(const std::string& name, long freeBytes) const {
    struct statvfs s {};
    if (::statvfs(FFolder.c_str(), &s) != 0) return;
    const long long avail = static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
    const long long fill = avail - freeBytes;
    if (fill <= 0) return;
    std::ofstream out(FFolder + "/" + name, std::ios::binary);
    const std::string block(4096, 'x');
    for (long long done = 0; done < fill; done += 4096)
        out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(4096, fill - done)));
}

std::string SmallDisk::Listing() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FFolder, ec)) names.insert(e.path().filename().string());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

bool CanMount(std::string* why) {
    testdb::TempDir dir;
    SmallDisk probe(dir.File("probe"), 16);
    if (!probe.Mounted() && why) *why = probe.Why();
    return probe.Mounted();
}

}  // namespace faults
