// The program as a desktop session starts it, and the build installed once.
#include "Account.h"

#include <unistd.h>

#include <filesystem>

#include "Isql.h"
#include "Shell.h"

namespace fs = std::filesystem;

namespace desktop {

bool IsRoot() { return ::geteuid() == 0; }

testdb::ProgramRun Session(const std::string& program, const Launch& launch, int timeoutMs) {
    testdb::ProgramRun run;
    run.program = program;
    run.user = launch.user;
    run.home = launch.home;
    run.args = launch.args;
    run.env = launch.env;
    run.bare = true;
    run.timeoutMs = timeoutMs;
    return run;
}

long long Rows(const std::string& database, const std::string& table) {
    return std::stoll(testdb::IsqlValue(database, "SELECT COUNT(*) FROM " + table + ";"));
}

const Installation& Installed() {
    static OpenDir dir;
    static const Installation installation = [] {
        Installation i;
        i.prefix = dir.File("prefixo");
        // A private umask, as some accounts have: the install must still give every user access.
        i.output = testdb::Run("umask 077 && " + testdb::ShellQuote(CONV_CMAKE) + " --install " +
                                   testdb::ShellQuote(CONV_BUILD_DIR) + " --prefix " + testdb::ShellQuote(i.prefix) + " 2>&1",
                               &i.status);
        // The prefix itself is the installer's choice; it is open, as /usr is.
        fs::permissions(i.prefix, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                      fs::perms::group_exec, fs::perm_options::add);
        return i;
    }();
    return installation;
}

}  // namespace desktop
