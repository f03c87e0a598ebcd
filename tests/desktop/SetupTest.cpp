// What the project's set-up leaves on the machine: Debian's Firebird server
// package installed for the tests, which start servers of their own, and its
// system service neither running nor started at boot.
#include <gtest/gtest.h>

#include "Shell.h"

namespace {

TEST(Setup, TheServerPackageIsThereAndItsServiceNeitherRunsNorStartsAtBoot) {
    int status = -1;
    const std::string state =
        testdb::Run("dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null", &status);
    ASSERT_EQ(state, "install ok installed") << "scripts/setup.sh installs firebird3.0-server";

    // The service runs the server as the package's own account.
    const std::string running = testdb::Run("ps -eo user:32=,comm= | awk '$1 == \"firebird\"'");
    EXPECT_EQ(running, "") << "processes of the package's service:\n" << running;

    const std::string systemctl = testdb::Run("command -v systemctl");
    if (!systemctl.empty()) {
        const std::string enabled = testdb::Run("systemctl is-enabled firebird3.0.service 2>/dev/null");
        EXPECT_NE(enabled.substr(0, enabled.find('\n')), "enabled");
    }
    // Nor by the older init scripts' links.
    EXPECT_EQ(testdb::Run("ls /etc/rc[2-5].d 2>/dev/null | grep '^S.*firebird'"), "");
}

}  // namespace
