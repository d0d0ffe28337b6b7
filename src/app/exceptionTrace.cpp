/*
 * Logs a trapped exception and, when it is a standard one, saves the call stack to a file.
 * reportException takes level and wording from the trap and logs the message before it calls
 * writeExceptionTrace, so the message is out even if no file can be made. The file's name comes
 * from the local clock through exceptionTraceFileName.
 */
#include "app/exceptionTrace.h"

#include "app/Log.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>

QString exceptionTraceFileName(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    // Zero-padded, so 7 March 2024, 09:05:02 gives 240307-090502 and names sort by time.
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("kelp-exception-trace-%1%2%3-%4%5%6.log")
        .arg(two(date.year() - 2000), two(date.month()), two(date.day()),
             two(time.hour()), two(time.minute()), two(time.second()));
}

QString writeExceptionTrace(const char* heading, const char* what)
{
    void* frames[k_maxTraceFrames];
    // The innermost frame is this function itself; a deeper stack loses its outermost frames.
    const int count = backtrace(frames, k_maxTraceFrames);

    const QString name = exceptionTraceFileName(QDateTime::currentDateTime());
    FILE* file = std::fopen(name.toLatin1().constData(), "w");
    if (!file)
        return QString();
    std::fprintf(file, "%s - %s.\n\n", heading, what);
    // The strings lie in the one block that holds the array, so a single free releases all. On
    // null the file keeps its heading alone.
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            std::fprintf(file, "%s\n", symbols[i]);
        std::free(symbols);
    }
    std::fclose(file);
    return name;
}

void reportException(ExceptionTrap trap, const std::exception* e)
{
    const bool mainLoop = trap == ExceptionTrap::MainLoop;
    const int level = mainLoop ? LL_FATAL : LL_ERROR;
    // Without a standard exception there is no text to quote, and no trace file is written.
    if (!e) {
        g_log.log(level, mainLoop
            ? QCoreApplication::translate("main", "Exiting due to exception.")
            : QCoreApplication::translate("main", "Caught exception in event handler."));
        return;
    }
    const QString what = QString::fromUtf8(e->what());
    g_log.log(level, mainLoop
        ? QCoreApplication::translate("main", "Exiting due to exception - %1.").arg(what)
        : QCoreApplication::translate("main", "Caught exception in event handler - %1.").arg(what));
    const QString traceFile = writeExceptionTrace(
        mainLoop ? "Exiting due to exception" : "Caught exception in event handler", e->what());
    if (!traceFile.isEmpty())
        g_log.log(LL_ERROR, QCoreApplication::translate("main", "Stack trace written to %1.").arg(traceFile));
}
