// The per-user lock folder: which folders are tried, which are refused, and
// that a FIREBIRD_LOCK set by the user is kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "TempDir.h"
#include "base/LockFolder.h"

namespace fs = std::filesystem;

namespace {

// Names missing from the map read as an empty string, so an unset variable and one set to "" look
// the same to the code under test.
base::EnvReader EnvOf(std::map<std::string, std::string> values) {
    return [values](const char* name) {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
}

// Uses lstat, so a link reports its own mode and not its target's. The mask 07777 drops the
// file-type bits and keeps the permission, setuid, setgid and sticky bits, so a private folder
// compares equal to 0700. If lstat fails, the expectation records it and the zeroed stat gives
// mode 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The uid 1000 is passed explicitly, so the temp fallback ends in "-1000" whoever runs the test.
// Without TMPDIR the fallback is under /tmp, and relative values drop out of the list.
TEST(LockFolderCandidates, FollowTheUsersFoldersBestFirst) {
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;
    } cases[] = {
        {"runtime, cache and temp",
         {{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"HOME", "/home/ana"}, {"TMPDIR", "/var/tmp"}},
         {"/run/user/1000/ConvCalvorinde/firebird-lock", "/home/ana/.cache/ConvCalvorinde/firebird-lock",
          "/var/tmp/ConvCalvorinde-firebird-lock-1000"}},
        {"XDG_CACHE_HOME wins over HOME",
         {{"XDG_CACHE_HOME", "/data/cache"}, {"HOME", "/home/ana"}},
         {"/data/cache/ConvCalvorinde/firebird-lock", "/tmp/ConvCalvorinde-firebird-lock-1000"}},
        {"relative values are not folders",
         {{"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "cache"}, {"HOME", "ana"}, {"TMPDIR", "tmp"}},
         {"/tmp/ConvCalvorinde-firebird-lock-1000"}},
        {"nothing set", {}, {"/tmp/ConvCalvorinde-firebird-lock-1000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base::LockFolderCandidates(EnvOf(c.env), 1000), c.expected);
    }
}

// root is declared after dir, so dir already exists when its path is read. Each test gets a fresh
// folder.
class PrivateFolder : public ::testing::Test {
protected:
    testdb::TempDir dir;
    const std::string root = dir.Path().string();
};

// The folder lies two levels under root, so the missing parents "a" and "b" must be made too.
TEST_F(PrivateFolder, IsMadeWithItsParentsAndOnlyTheOwnerMayEnter) {
    const std::string folder = root + "/a/b/firebird-lock";
    std::string why;
    ASSERT_TRUE(base::MakePrivateFolder(folder, ::getuid(), &why)) << why;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Made again (a second process of the same user): the same folder, still usable.
    ASSERT_TRUE(base::MakePrivateFolder(folder, ::getuid(), &why)) << why;
}

TEST_F(PrivateFolder, AnOpenFolderOfTheUserIsNarrowed) {
    const std::string folder = root + "/aberta";
    // mkdir's mode is reduced by the umask, so chmod afterwards makes the folder fully open before
    // it is narrowed.
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    std::string why;
    ASSERT_TRUE(base::MakePrivateFolder(folder, ::getuid(), &why)) << why;
    EXPECT_EQ(ModeOf(folder), 0700u);
}

// The link points at a real folder of the user and is still refused. Reasons are matched as
// substrings of the message, so other words around them do not matter.
TEST_F(PrivateFolder, WhatIsNoFolderOfTheUsersIsRefused) {
    const std::string file = root + "/arquivo";
    std::ofstream(file) << "x";
    const std::string link = root + "/atalho";
    fs::create_directory(root + "/alvo");
    fs::create_directory_symlink(root + "/alvo", link);
    const std::string other = root + "/de-outro";
    fs::create_directory(other);
    const struct {
        const char* name;
        std::string folder;
        uid_t uid;
        const char* reason;
    } cases[] = {
        {"a file", file, ::getuid(), "not a folder"},
        {"a link to a folder", link, ::getuid(), "not a folder"},
        // The folder is ours; asked for another user, it is someone else's.
        {"another user's folder", other, ::getuid() + 1, "owned by another user"},
        {"under a file", file + "/lock", ::getuid(), "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(base::MakePrivateFolder(c.folder, c.uid, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // "alvo" and "de-outro" are made the same way, so equal modes show that the refused folder was
    // left untouched.
    EXPECT_EQ(ModeOf(other), ModeOf(root + "/alvo")) << "a refused folder keeps its mode";
}

// Runs `f` with FIREBIRD_LOCK, XDG_RUNTIME_DIR and XDG_CACHE_HOME as given, then puts them back.
template <class F>
void WithEnv(const std::map<std::string, const char*>& values, F f) {
    // A null value unsets the variable. Whether each variable existed is saved apart from its
    // text, so one that was absent is unset again rather than set to "".
    std::map<std::string, std::string> saved;
    std::map<std::string, bool> had;
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name.c_str());
        had[name] = old != nullptr;
        if (old) saved[name] = old;
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }
    // An ASSERT inside f returns from f only, so the restoring loop below still runs.
    f();
    for (const auto& [name, value] : values) {
        if (had[name]) ::setenv(name.c_str(), saved[name].c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

TEST_F(PrivateFolder, AFolderTheUserNamedIsKeptAsItIs) {
    // The named folder does not exist and is returned as given. XDG_RUNTIME_DIR points at root to
    // show that no candidate was made there.
    WithEnv({{"FIREBIRD_LOCK", "/onde/eu/quero"}, {"XDG_RUNTIME_DIR", root.c_str()}}, [&] {
        const base::LockFolderChoice choice = base::UseOwnLockFolder();
        EXPECT_TRUE(choice.byUser);
        EXPECT_EQ(choice.folder, "/onde/eu/quero");
        EXPECT_STREQ(std::getenv("FIREBIRD_LOCK"), "/onde/eu/quero");
        EXPECT_FALSE(fs::exists(root + "/ConvCalvorinde")) << "nothing made";
    });
}

TEST_F(PrivateFolder, WithoutOneTheFirstUsableCandidateIsMadeAndNamed) {
    // The runtime folder is a file here: refused, the cache folder is used.
    const std::string runtime = root + "/runtime";
    // A file as the runtime folder makes its candidate fail, as the "under a file" case does, so
    // the cache candidate is the first usable one.
    std::ofstream(runtime) << "x";
    WithEnv({{"FIREBIRD_LOCK", nullptr}, {"XDG_RUNTIME_DIR", runtime.c_str()}, {"XDG_CACHE_HOME", (root + "/cache").c_str()}},
            [&] {
                const base::LockFolderChoice choice = base::UseOwnLockFolder();
                EXPECT_FALSE(choice.byUser);
                EXPECT_EQ(choice.folder, root + "/cache/ConvCalvorinde/firebird-lock");
                // Building a std::string from a null pointer is undefined, so the null check must
                // stop the lambda first.
                ASSERT_NE(std::getenv("FIREBIRD_LOCK"), nullptr);
                EXPECT_EQ(std::string(std::getenv("FIREBIRD_LOCK")), choice.folder);
                EXPECT_EQ(ModeOf(choice.folder), 0700u);
            });
}

}  // namespace
