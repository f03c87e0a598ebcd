// Whether a start needs no display, and the platform chosen for it (see Headless.h).
#include "base/Headless.h"

#include "base/Text.h"

namespace base {

bool AsksUnattended(const std::vector<std::string>& params) {
    for (size_t i = 2; i < params.size(); ++i) {
        if (SameText(params[i], "-SAIR")) return true;
    }
    return false;
}

DisplayChoice ChooseDisplay(const EnvReader& env, bool unattended) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (!env(name).empty()) return DisplayChoice::AsItIs;
    const std::string platform = env("QT_QPA_PLATFORM");
    // Drawing offscreen is drawing for nobody: unattended, nothing is drawn at all.
    if (unattended && (platform.empty() || platform == "offscreen")) return DisplayChoice::Offscreen;
    return platform.empty() ? DisplayChoice::Missing : DisplayChoice::AsItIs;
}

const char* NoDisplayMessage() {
    return "ConvCalvorinde: a janela precisa de uma tela (nem DISPLAY nem WAYLAND_DISPLAY estão definidos); "
           "para converter sem tela, use: ConvCalvorinde <origem> <destino> -auto -sair";
}

}  // namespace base
