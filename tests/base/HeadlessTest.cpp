// Starting without a display: which runs draw offscreen, which are refused.
#include <gtest/gtest.h>

#include <map>

#include "base/Headless.h"

namespace {

TEST(AsksUnattended, OnlyFromTheThirdParameterOnInAnyCase) {
    const struct {
        std::vector<std::string> params;
        bool expected;
    } cases[] = {
        {{"o.fdb", "d.fdb", "-auto", "-sair"}, true},
        {{"o.fdb", "d.fdb", "-SAIR"}, true},
        {{"o.fdb", "d.fdb", "-Sair", "-auto"}, true},
        {{"-sair"}, false},            // the origin's name
        {{"o.fdb", "-sair"}, false},   // the destination's name
        {{"o.fdb", "d.fdb", "-sairx"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& p : c.params) shown += p + " ";
        EXPECT_EQ(base::AsksUnattended(c.params), c.expected) << shown;
    }
}

TEST(ChooseDisplay, OffscreenOnlyForUnattendedRunsWithoutAnyDisplay) {
    using base::DisplayChoice;
    const struct {
        std::map<std::string, std::string> env;
        bool unattended;
        DisplayChoice expected;
    } cases[] = {
        {{}, true, DisplayChoice::Offscreen},
        {{}, false, DisplayChoice::Missing},
        {{{"DISPLAY", ":0"}}, false, DisplayChoice::AsItIs},
        {{{"DISPLAY", ":0"}}, true, DisplayChoice::AsItIs},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false, DisplayChoice::AsItIs},
        // The user's own choice of platform is theirs, even without a display.
        {{{"QT_QPA_PLATFORM", "minimal"}}, false, DisplayChoice::AsItIs},
        {{{"DISPLAY", ""}}, true, DisplayChoice::Offscreen},
        // Offscreen unattended is no window at all; a window wanted offscreen still gets one.
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true, DisplayChoice::Offscreen},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false, DisplayChoice::AsItIs},
        {{{"QT_QPA_PLATFORM", "minimal"}}, true, DisplayChoice::AsItIs},
    };
    for (const auto& c : cases) {
        const auto env = [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        EXPECT_EQ(base::ChooseDisplay(env, c.unattended), c.expected)
            << (c.env.empty() ? "no display" : c.env.begin()->first) << " unattended=" << c.unattended;
    }
}

}  // namespace
