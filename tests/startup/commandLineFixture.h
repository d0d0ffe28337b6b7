/*
 * Gives tests a fixture that runs the program as a child process in a temporary folder and
 * collects its exit code and output. A test typically writes its input files, calls run() and then
 * reads the results back; start() prepares the environment for both forms of run(). The protected
 * settings are read at each start, so changes to them have to come before it.
 */
#ifndef COMMANDLINEFIXTURE_H
#define COMMANDLINEFIXTURE_H

#include "childHangBound.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <json/json.h>

#include <memory>
#include <string>

// An exit code of -1 means the child did not start or finish in time, and -2 that it crashed;
// other values are the program's own.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program in a folder of its own.
class CommandLine : public testing::Test
{
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void write(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        // A failed assertion leaves this helper only, and the test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A missing file and an empty one look the same to the caller.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts the program in the test's folder, or in the folder named inside it.
    void start(QProcess& process, const QStringList& args, const QString& folder = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config-home")));
        for (const QString& name : m_unset)
            env.remove(name);
        // Inserted last, so the test's own values win over the inherited ones, the settings folder
        // and the removals above.
        env.insert(m_extraEnvironment);
        process.setWorkingDirectory(folder.isEmpty() ? m_dir.path() : path(folder));
        process.setProcessEnvironment(env);
        process.start(kelpBinary(), m_platformArguments + args);
    }

    RunResult run(const QStringList& args) const
    {
        QProcess process;
        return run(process, args);
    }

    RunResult run(QProcess& process, const QStringList& args, int waitMs = s_childHangMs) const
    {
        start(process, args);
        RunResult result;
        // On a timeout the output stays empty and the child is not stopped here; destroying the
        // QProcess kills it.
        if (!process.waitForFinished(waitMs))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The file as JSON; null when it cannot be read or parsed.
    Json::Value readJson(const QString& name) const
    {
        const QByteArray text = read(name);
        Json::Value root;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors))
            return Json::Value();
        return root;
    }

    QTemporaryDir m_dir;
    // What the child runs with: its platform and changes to the environment.
    QStringList m_platformArguments = {QStringLiteral("-platform"), QStringLiteral("minimal")};
    QStringList m_unset;
    QProcessEnvironment m_extraEnvironment;
};


#endif
