#pragma once
// The engine's text of a failure, as IUtil::formatStatus gives it. The client
// library reads the engine's message file for every message of every status;
// a table whose every row is refused formats the same messages a hundred
// thousand times with other values. A status of a shape seen before (the same
// messages, the same kinds of values) takes the text formatted once for that
// shape, with its own values put in; a shape whose text did not come out the
// same that way is formatted by the engine every time.
#include <firebird/Interface.h>

#include <string>

namespace dbx {

std::string FormatStatus(Firebird::IStatus* status);

}  // namespace dbx
