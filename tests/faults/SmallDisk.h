#pragma once
// A disk that fills up, made by the test: a tmpfs of a given size mounted on a
// folder of the test's own (the suite runs as root), unmounted at the end.
// Where no file system can be mounted (no root, a container without the
// right), a case falls back to a file-size limit of the program's process
// (RLIMIT_FSIZE): its writes past it fail as on a full disk, though the
// system then says the file is too large rather than the disk full. A loop
// device needs the same right as a tmpfs, so it is no fallback here.
#include <string>

namespace faults {

enum class TFullDiskWay { Tmpfs, FileLimit };

// How this machine lets the suite fill a disk: tried once, by mounting a tmpfs.
TFullDiskWay FullDiskWay();

class TSmallDisk {
public:
    // Mounts a tmpfs of `bytes` (rounded up to whole pages) on `folder`, made if missing.
    TSmallDisk(const std::string& folder, long long bytes);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    // Bytes in use on it.
    long long Used() const;

private:
    std::string FFolder;
    bool FMounted = false;
};

}  // namespace faults
