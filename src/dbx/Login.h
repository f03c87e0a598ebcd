#pragma once
// The engine login: Firebird's own environment settings ISC_USER and
// ISC_PASSWORD, falling back to the values the build was configured with.
#include <string>

namespace dbx {
std::string LoginUser();
std::string LoginPassword();
}  // namespace dbx
