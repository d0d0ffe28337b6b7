#pragma once
// A settings store of the test's own: while this lives, the application's
// user-scope settings file is in a temporary folder, so a test never reads
// or writes the settings of the person running it.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

class SettingsFolder
{
public:
    SettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path()); }
    ~SettingsFolder()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The file the application's settings are kept in.
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("velomar/kelp.ini")); }

    // Writes the settings file as a person or another program would.
    bool write(const QByteArray& text) const
    {
        if (!QDir(m_dir.path()).mkpath(QStringLiteral("velomar")))
            return false;
        QFile file(settingsFile());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }
    QByteArray read() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
