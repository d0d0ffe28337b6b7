#include "scripttools/SystemHookProcess.h"

#include "app/Log.h"

SystemHookProcess::SystemHookProcess(QObject* parent) : QProcess(parent)
{
    connect(this, &QProcess::started, this, &SystemHookProcess::procStarted);
    connect(this, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &SystemHookProcess::procFinished);
    connect(this, &QProcess::errorOccurred, this, &SystemHookProcess::procError);
    connect(this, &QProcess::readyReadStandardOutput, this, &SystemHookProcess::procReadStdOut);
    connect(this, &QProcess::readyReadStandardError, this, &SystemHookProcess::procReadStdErr);
}

SystemHookProcess::~SystemHookProcess()
{
    // The base's destructor ends a program still running and signals on the
    // way, when this part of the object is gone already.
    disconnect(this, nullptr, this, nullptr);
}

SystemHookProcess* SystemHookProcess::run(QObject* parent, const QString& hookName, const QString& command,
                                          QStringList arguments, const QString& directory)
{
    if (arguments.isEmpty()) {
        g_log.log(LL_WARNING, tr("Ignoring system hook for [%1]: command is empty").arg(hookName));
        return nullptr;
    }
    const QString program = arguments.takeFirst();
    auto* process = new SystemHookProcess(parent);
    process->setHookName(hookName);
    process->setCommand(command);
    process->setWorkingDirectory(directory);
    for (const QString& argument : arguments)
        g_log.log(LL_DEBUG, argument);
    g_log.log(LL_SYSTEM, tr("Started system command [%1]: %2").arg(hookName, command));
    process->start(program, arguments, QIODevice::ReadWrite);
    // A command reading its standard input would otherwise wait for ever.
    process->closeWriteChannel();
    return process;
}

void SystemHookProcess::procStarted() {}

void SystemHookProcess::procFinished(int, QProcess::ExitStatus)
{
    g_log.log(LL_SYSTEM, tr("Completed system command [%1]: %2").arg(m_hookName, m_command));
    deleteLater();
}

void SystemHookProcess::procError(QProcess::ProcessError error)
{
    g_log.log(LL_ERROR, tr("Error executing system command [%1]: %2").arg(m_hookName, m_command));
    const QString rest = QString::fromLatin1(readAll());
    if (!rest.isEmpty())
        g_log.log(LL_ERROR, rest);
    // Other errors come while the program may still run: deleting it would
    // kill it, and its end is reported by finished.
    if (error == QProcess::FailedToStart)
        deleteLater();
}

void SystemHookProcess::logOutput(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    g_log.log(LL_SYSTEM2, text);
}

void SystemHookProcess::procReadStdOut()
{
    logOutput(readAllStandardOutput());
}

void SystemHookProcess::procReadStdErr()
{
    logOutput(readAllStandardError());
}
