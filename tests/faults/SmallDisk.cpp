// Small file systems mounted by the tests (see SmallDisk.h).
#include "SmallDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace faults {

// Never throws: a failed mount leaves Mounted() false and the system's reason in FWhy. A folder
// that could not be made shows up as the mount's own errno.
SmallDisk::SmallDisk(const std::string& folder, long long bytes, bool readOnly) : FFolder(folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Mode 0777 lets processes under other users write at the top of the mount.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) == 0)
        FMounted = true;
    else
        FWhy = "mount tmpfs " + folder + ": " + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // Lazily, so that a file some process still holds open cannot keep the test's folder.
    if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
}

// Blocks in use times fragment size, or -1 when statvfs fails: 13 of 16 blocks free at 4096 bytes
// gives 3 * 4096 = 12288.
long long SmallDisk::Used() const {
    struct statvfs st {};
    if (::statvfs(FFolder.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.f_blocks - st.f_bfree) * static_cast<long long>(st.f_frsize);
}

// Writes what is available less freeBytes, in 4096-byte pieces: 65536 available with 1000 kept
// free gives 15 full pieces and one of 3096. Nothing is written when statvfs fails or too little
// is free.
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

// The set sorts the names; a folder that cannot be listed gives an empty string.
std::string SmallDisk::Listing() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FFolder, ec)) names.insert(e.path().filename().string());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// The probe is declared after the temporary folder, so it is unmounted before the folder goes; an
// empty reason means the mount worked.
bool CanMount(std::string* why) {
    static const std::string reason = [] {
        testdb::TempDir dir;
        SmallDisk probe(dir.File("sonda"), 64 * 1024);
        return probe.Mounted() ? std::string() : probe.Why();
    }();
    if (why) *why = reason;
    return reason.empty();
}

}  // namespace faults
