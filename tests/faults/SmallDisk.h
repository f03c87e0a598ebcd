#pragma once
// A small file system of the test's own, mounted on a folder (the suite runs
// as root): a tmpfs of a given size, read-only or filled up to a few free
// bytes, unmounted when the object goes. Where no file system can be mounted
// (no root, a container without the right), a full-disk case falls back to a
// file-size limit of the program's process (RLIMIT_FSIZE): its writes past it
// fail as on a full disk, though the system then says the file is too large.
// A loop device needs the same right as a tmpfs, so it is no fallback here.
#include <string>

namespace faults {

class SmallDisk {
public:
    // `bytes` rounded up to whole pages by the system; the folder is made if missing.
    SmallDisk(const std::string& folder, long long bytes, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    // Why it could not be mounted.
    const std::string& Why() const { return FWhy; }
    // Bytes in use on it.
    long long Used() const;
    // Fills it with the file `name`, leaving `freeBytes` free.
    void Fill(const std::string& name, long freeBytes) const;
    // The names of the files it holds, sorted.
    std::string Listing() const;

private:
    std::string FFolder;
    bool FMounted = false;
    std::string FWhy;
};

// Whether the tests can mount a file system here (tried once); the reason when not.
bool CanMount(std::string* why = nullptr);

}  // namespace faults
