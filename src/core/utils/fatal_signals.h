#pragma once

#include <QString>
#include <functional>

// The process's last words and its orderly end on request of the system.
namespace fatal_signals {

// The signals that end the process at a fault: SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL.
const char *signalName(int signal);

// On a fault signal, appends an entry to "crash.log" in `logFolder` (the folder is made now,
// owner-only when new), in the crash log's own form: the local time, the source
// "FatalSignal", the signal, a backtrace and the closing dashes; the same goes to the
// console. The process then ends by that signal as it would have without the handler. Only
// async-signal-safe calls run at the fault: the folder is opened and the time zone's offset
// read now, the log is opened, rotated and written with plain system calls then. An empty
// folder: the entry goes to the console only. Installing again changes the folder.
void installCrashTrace(const QString &logFolder);

// SIGTERM and SIGINT (a desktop logout, Ctrl+C) call `request` on the event loop of the
// thread that installs this (through a self-pipe, never inside the signal handler). A second
// such signal before `request` has ended the process ends it at once, as the signal would
// have without the handler. Installing again replaces `request` and forgets earlier signals.
void installExitRequest(std::function<void(int signal)> request);

// The entry's first line, in the crash log's form, for a time of `epochSeconds` and
// `nanoseconds` shifted by `utcOffsetSeconds`; written into `out` (at least 64 bytes).
// Returns its length. (Async-signal-safe; public for its test.)
int formatHeader(char *out, long long epochSeconds, long nanoseconds, long utcOffsetSeconds, const char *source);

}  // namespace fatal_signals
