#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include "app/Log.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// Sends the log to a file of its own while it lives, so a test can see what
// was reported; the log's file and minimum level are restored afterwards.
class LogCapture
{
public:
    explicit LogCapture(int minLevel = LL_DEBUG)
        : m_oldMinLevel(g_log.m_minLevel)
    {
        g_log.m_minLevel = minLevel;
        g_log.setFile(QFile::encodeName(path()).toStdString(), true);
    }
    ~LogCapture()
    {
        g_log.setFile(std::string(), true);
        g_log.m_minLevel = m_oldMinLevel;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString text() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Each line from its level label on, without the time stamp.
    QStringList lines() const
    {
        QStringList lines = text().split('\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.mid(line.indexOf('['));
        return lines;
    }
    // What scripts printed, each line without its level label.
    QStringList scriptLines() const
    {
        QStringList printed;
        for (const QString& line : lines()) {
            if (line.startsWith(QStringLiteral("[  SCRIPT ]: ")))
                printed << line.mid(13);
        }
        return printed;
    }
    bool has(const char* text) const { return this->text().contains(QString::fromUtf8(text)); }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("test.log")); }

    QTemporaryDir m_dir;
    int m_oldMinLevel;
};

#endif
