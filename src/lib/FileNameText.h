#pragma once
// A file name as the user gives it, in the three file fields or on the command
// line: the rules that hold with or without a window.
#include <QString>

#include "base/Misc.h"

// A name holding a character that no file name may hold.
CONV_DECLARE_EXCEPTION(EInvalidFileName, Exception);

// Refuses <, >, ", ?, * and | with EInvalidFileName "Invalid file name - %s".
void CheckFileName(const QString& name);
// One pair of enclosing double quotes dropped; an existing folder gets a trailing "/".
QString PlainFileName(QString name);
// The destination's name with ".rv10db" added when its last part has no
// extension; a folder (a name ending in "/") is left as it is.
QString CompleteDestination(const QString& name);
