#ifndef EXCEPTIONTRACE_H
#define EXCEPTIONTRACE_H

#include <QDateTime>
#include <QString>

#include <exception>

// Most frames a trace file holds, innermost first.
constexpr int k_maxTraceFrames = 32;

// "kelp-exception-trace-YYMMDD-hhmmss.log" for the given local time.
QString exceptionTraceFileName(const QDateTime& when);

// Writes "<heading> - <what>." and an empty line, then the calling stack, to the
// trace file of this second in the working directory (replacing one written in
// the same second). Returns the file name, or an empty string when it could not
// be created.
QString writeExceptionTrace(const char* heading, const char* what);

// The two places that trap exceptions; they differ in texts and level only.
enum class ExceptionTrap {
    MainLoop,     // FATAL "Exiting due to exception ..."; the program then shuts down
    EventHandler, // ERROR "Caught exception in event handler ..."; the program goes on
};

// Logs a trapped exception and, for a standard one (e not null), writes the trace
// file and logs ERROR "Stack trace written to %1." once the file is closed.
void reportException(ExceptionTrap trap, const std::exception* e);

#endif
