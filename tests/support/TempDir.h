#pragma once
// The one temporary folder of the tests: made fresh under the system's
// temporary folder, removed with everything in it at the end. Its name holds
// no "-" before digits: a path holding "-204" would turn every engine failure
// that names it into a warning, by the log's rule.
#include <QString>

#include <filesystem>
#include <string>

namespace testdb {

class TempDir {
public:
    enum class Access {
        Owner,     // as the account's file mask makes it
        Everyone,  // every account may enter and read it (runs as another account)
    };
    explicit TempDir(Access access = Access::Owner);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& name) const { return (FPath / name).string(); }
    // Copies a file (a database the build made) into the folder, as `name` or
    // under its own name, readable and writable by its owner; returns the copy's path.
    std::string Copy(const std::string& file, const std::string& name = "") const;
    // The path for Qt's file classes.
    QString QPath() const { return QString::fromStdString(FPath.string()); }
    // The folder as the test process's home: HOME and the XDG folders under
    // it, no runtime folder, so that the per-user folders (Documents/Calvorinde,
    // the engine's lock folder under ~/.cache) never touch the account's own.
    void BecomeHome() const;

private:
    std::filesystem::path FPath;
};

}  // namespace testdb
