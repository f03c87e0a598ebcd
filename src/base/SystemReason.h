#pragma once
// Why the system refused a file operation, said in Portuguese as a clause
// ("o disco está cheio"), for the messages that name a file and its reason.
#include <string>

namespace base {

// The clause for an errno value; an error without words of its own keeps the
// system's text.
std::string SystemReason(int err);

}  // namespace base
