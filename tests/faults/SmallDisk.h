#pragma once
// A small file system of the test's own, mounted on a folder (the suite runs
// as root): a tmpfs of a given size, read-only or filled up to a few free
// bytes, unmounted when the object goes.
#include <string>

namespace faults {

class SmallDisk {
public:
    // `sizeKb` rounded up to whole pages by the system.
    SmallDisk(const std::string& folder, long sizeKb, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    // Why it could not be mounted.
    const std::string& Why() const { return FWhy; }
    // Fills it with the file `name`, leaving `freeBytes` free.
    void Fill(const std::string& name, long freeBytes) const;
    // The names of the files it holds, sorted.
    std::string Listing() const;

private:
    std::string FFolder;
    bool FMounted = false;
    std::string FWhy;
};

// Whether the tests can mount a file system here; the reason when not.
bool CanMount(std::string* why);

}  // namespace faults
