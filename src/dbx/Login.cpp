// The engine login from ISC_USER and ISC_PASSWORD, with the build's defaults (see Login.h).
#include "dbx/Login.h"

#include <cstdlib>

namespace dbx {
namespace {
std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}
}  // namespace

std::string LoginUser() { return Setting("ISC_USER", CONV_DEFAULT_ISC_USER); }
std::string LoginPassword() { return Setting("ISC_PASSWORD", CONV_DEFAULT_ISC_PASSWORD); }
}  // namespace dbx
