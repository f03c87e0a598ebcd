#pragma once
// "-sair" without a display: the same run as the window's, with no widget and
// no platform plugin. Reads the command line as the window does, runs the
// conversion with "-auto", and ends as the window's unattended run ends.
#include <QStringList>

// Params: the command-line parameters, the program's name left out. Needs a
// QCoreApplication and the data module; returns the process's exit code.
int RunUnattended(const QStringList& Params);
