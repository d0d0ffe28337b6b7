#ifndef SYSTEMHOOKPROCESS_H
#define SYSTEMHOOKPROCESS_H

#include <QProcess>
#include <QString>

// One run of a system command: it reports its start, output, failure and
// end to the log and deletes itself once it finished or could not start.
// Its parent (the main window) ends it when it goes first.
class SystemHookProcess : public QProcess
{
    Q_OBJECT
public:
    explicit SystemHookProcess(QObject* parent);
    ~SystemHookProcess() override;

    void setHookName(const QString& name) { m_hookName = name; }
    QString getHookName() const { return m_hookName; }
    void setCommand(const QString& command) { m_command = command; }
    QString getCommand() const { return m_command; }

    // Starts the first argument with the others in the folder and returns at
    // once; nothing is written to its standard input. command is the text
    // the log shows. Null, with a WARNING, when there is no program.
    static SystemHookProcess* run(QObject* parent, const QString& hookName, const QString& command,
                                  QStringList arguments, const QString& directory);

private slots:
    void procStarted();
    void procFinished(int exitCode, QProcess::ExitStatus status);
    void procError(QProcess::ProcessError error);
    void procReadStdOut();
    void procReadStdErr();

private:
    void logOutput(const QByteArray& bytes);

    QString m_hookName;
    QString m_command;
};

#endif
