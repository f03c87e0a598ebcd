// The engine's per-user lock folder: candidates, creation and checks (see LockFolder.h).
#include "base/LockFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace base {

namespace {

// The leaf under the runtime and cache folders; its slash makes MakePrivateFolder create a
// "ConvCalvorinde" parent as well.
const char* const kLeaf = "ConvCalvorinde/firebird-lock";

// An empty value counts as not absolute, so an unset variable (which the EnvReader gives as an
// empty text) is skipped just like a relative one.
bool Absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string Reason(const std::string& folder, const char* what) { return folder + ": " + what; }

}  // namespace

// Gives two or three candidates, and the temporary folder is always last. For example, with
// XDG_RUNTIME_DIR unset, HOME=/home/u, uid 1000 and TMPDIR unset, the result is
// "/home/u/.cache/ConvCalvorinde/firebird-lock", then "/tmp/ConvCalvorinde-firebird-lock-1000".
std::vector<std::string> LockFolderCandidates(const EnvReader& env, uid_t uid) {
    std::vector<std::string> folders;
    // Relative values are ignored, as the base directory rules ask.
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (Absolute(runtime)) folders.push_back(runtime + "/" + kLeaf);
    const std::string cache = env("XDG_CACHE_HOME");
    const std::string home = env("HOME");
    // Only one cache candidate is added: XDG_CACHE_HOME wins over HOME.
    if (Absolute(cache))
        folders.push_back(cache + "/" + kLeaf);
    else if (Absolute(home))
        folders.push_back(home + "/.cache/" + kLeaf);
    // The temporary folder is shared: the id keeps users apart, and a folder of
    // that name that someone else made is refused by MakePrivateFolder.
    std::string temp = env("TMPDIR");
    if (!Absolute(temp)) temp = "/tmp";
    folders.push_back(temp + "/ConvCalvorinde-firebird-lock-" + std::to_string(uid));
    return folders;
}

bool MakePrivateFolder(const std::string& folder, uid_t uid, std::string* why) {
    // Parents as any folder; the last one private from its creation on.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string parent = folder.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
            if (why) *why = Reason(parent, std::strerror(errno));
            return false;
        }
    }
    // EEXIST is accepted so that a folder from an earlier run is reused; the checks below decide
    // whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = Reason(folder, std::strerror(errno));
        return false;
    }
    struct stat st {};
    // lstat, not stat, so a link put in the folder's place is seen as a link and fails the folder
    // test below.
    if (::lstat(folder.c_str(), &st) != 0) {
        if (why) *why = Reason(folder, std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (why) *why = Reason(folder, "not a folder");
        return false;
    }
    if (st.st_uid != uid) {
        if (why) *why = Reason(folder, "owned by another user");
        return false;
    }
    // The mode is compared with its special bits too, and chmod runs only when the mode differs
    // from 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        if (why) *why = Reason(folder, std::strerror(errno));
        return false;
    }
    // The folder must still be readable, writable and enterable by this process.
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        if (why) *why = Reason(folder, std::strerror(errno));
        return false;
    }
    return true;
}

LockFolderChoice UseOwnLockFolder() {
    LockFolderChoice choice;
    const EnvReader env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    choice.folder = env("FIREBIRD_LOCK");
    // A value the user set is kept as it is, with no checks.
    if (!choice.folder.empty()) {
        choice.byUser = true;
        return choice;
    }
    const uid_t uid = ::getuid();
    // Each failed candidate's reason is added to problem, joined by "; ". The first success clears
    // problem. When every candidate fails, folder stays empty and problem lists every reason in
    // candidate order.
    for (const std::string& folder : LockFolderCandidates(env, uid)) {
        std::string why;
        if (MakePrivateFolder(folder, uid, &why)) {
            ::setenv("FIREBIRD_LOCK", folder.c_str(), 1);
            choice.folder = folder;
            choice.problem.clear();
            return choice;
        }
        if (!choice.problem.empty()) choice.problem += "; ";
        choice.problem += why;
    }
    return choice;
}

}  // namespace base
