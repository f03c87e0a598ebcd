#pragma once
// The embedded engine's lock folder, one per user. The engine's default folder
// is shared by every account and takes the owner and mode of whoever ran first,
// after which every other account is refused; each user therefore gets a
// folder of their own, chosen and created before the engine is loaded.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace base {

// Reads one environment variable; an empty text for one that is not set.
using EnvReader = std::function<std::string(const char* name)>;

// The folders tried, best first: under $XDG_RUNTIME_DIR when it is set, in the
// user's cache folder, then in the temporary folder with the user's id in its name.
std::vector<std::string> LockFolderCandidates(const EnvReader& env, uid_t uid);

// Makes `folder` (and its missing parents) and checks that it is a real folder
// (no link) owned by `uid`; narrows its mode to 0700. False, with the reason in
// `why`, for a folder that cannot be used.
bool MakePrivateFolder(const std::string& folder, uid_t uid, std::string* why);

struct LockFolderChoice {
    std::string folder;    // what FIREBIRD_LOCK names afterwards; empty: the engine's default
    bool byUser = false;   // FIREBIRD_LOCK was set before the program started
    std::string problem;   // why no folder of the user's own could be made
};

// Keeps a FIREBIRD_LOCK the user has set; otherwise makes the first candidate
// that can be made and sets FIREBIRD_LOCK to it. Must run before the first
// call into the engine.
LockFolderChoice UseOwnLockFolder();

}  // namespace base
