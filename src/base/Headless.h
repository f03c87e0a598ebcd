#pragma once
// Starting without a display: "-sair" runs need no screen, so they get the
// offscreen platform by themselves; the window itself cannot open without one.
#include <string>
#include <vector>

#include "base/LockFolder.h"

namespace base {

// "-sair", in any letter case, from the third parameter on (the first two are
// the files); `params` leaves the program's name out.
bool AsksUnattended(const std::vector<std::string>& params);

enum class DisplayChoice {
    AsItIs,     // a display, or a platform the user chose (QT_QPA_PLATFORM)
    Offscreen,  // no display, unattended (the platform unset or "offscreen"): no window at all
    Missing,    // no display and the window is wanted
};

DisplayChoice ChooseDisplay(const EnvReader& env, bool unattended);

// The exit code and the line on standard error when the window has no display.
constexpr int kExitNoDisplay = 4;
const char* NoDisplayMessage();

}  // namespace base
