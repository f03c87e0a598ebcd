#pragma once
// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP) belong to
// the program: the engine's client library installs handlers of its own for
// two of them when it first attaches, which shut its attachments down under a
// running copy and leave the process going. The handlers here only write the
// signal's number to a pipe; the window reads it in its event loop. A second
// signal, once one is pending, ends the process at once by its default action.
namespace base {

// Installs the handlers (SIGHUP ignored when the program started, as under
// nohup, stays ignored). Returns the pipe's read end, or -1 when no
// pipe could be made (the signals then keep their default action).
int InstallStopSignals();

// Puts the handlers back where a library replaced them. Cheap; does nothing
// before InstallStopSignals.
void ReclaimStopSignals();

// Reads one pending signal's number from the pipe; 0 when none is waiting.
int TakeStopSignal();

// The first signal received, 0 for none.
int ReceivedStopSignal();

// Ends the process by `signal`'s default action, so that its parent sees it
// ended by that signal (a shell shows 128 + N); never returns.
[[noreturn]] void EndBySignal(int signal);

// The signal's name as a shell spells it: "SIGTERM".
const char* StopSignalName(int signal);

}  // namespace base
