#pragma once
// The file a conversion builds, under a working name beside its destination.
// Only a run that reaches its end gives it the destination's name; a run that
// ends early leaves it under a name that says it is incomplete. While a run
// holds the working file, a lock of this process marks it as taken: a second
// run with the same destination is refused, and a file left by a killed run
// (no lock) is known for a leftover and replaced.
#include <string>

namespace base {

// "<destination>.convertendo": the file while the run writes it.
std::string WorkingName(const std::string& destination);
// "<destination>.incompleto": the file of a run that ended early.
std::string IncompleteName(const std::string& destination);

class TWorkingFile {
public:
    enum class TClaim {
        New,       // made now, empty
        Leftover,  // a file a run that no longer lives left behind: taken, to be replaced
        Busy,      // another live run holds it
        Failed,    // cannot be made or opened (the reason says why)
    };

    TWorkingFile() = default;
    ~TWorkingFile();  // lets go of the lock; never removes the file
    TWorkingFile(const TWorkingFile&) = delete;
    TWorkingFile& operator=(const TWorkingFile&) = delete;

    // Takes the working name of `destination` for this run; `reason` tells why
    // when the claim is Busy or Failed.
    TClaim Claim(const std::string& destination, std::string* reason);
    // Replaces the file's contents with a byte-for-byte copy of `from` (not
    // flushed: see Flush). On failure `reason` says why in Portuguese and
    // `error` holds the system's error.
    bool CopyFrom(const std::string& from, std::string* reason, int* error = nullptr);
    // Asks the disk to confirm every write of the file so far, whoever made it:
    // 0, or the system's error when the disk did not (what the file holds then
    // cannot be trusted). Through the descriptor held since the claim: Linux
    // reports a failed write-back to every descriptor open when it failed, so
    // this one hears of it even when another descriptor's flush (the
    // engine's) was told first.
    int Flush();
    // Gives the file the destination's name; never replaces a file that has
    // taken that name meanwhile (false, and the file stays where it is).
    // `folderError` gets the system's error when the folder did not confirm
    // the new name (0 when it did): the file has its name, but a crash right
    // after could undo the rename.
    bool Finish(std::string* reason, int* folderError = nullptr);
    // Renames the file to IncompleteName, replacing an older incomplete file.
    bool KeepIncomplete(std::string* reason);
    // Removes the file (a run that never filled it) and lets go of the lock.
    void Discard();
    // Lets go of the lock at once (the file stays).
    void Release();

    bool Held() const { return FFd >= 0; }
    // Where the file is now: the working name, or the name it was given last.
    const std::string& Path() const { return FPath; }
    const std::string& Destination() const { return FDestination; }

private:
    int FFd = -1;
    std::string FDestination;
    std::string FPath;
};

}  // namespace base
