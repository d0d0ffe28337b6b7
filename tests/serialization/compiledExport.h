#ifndef COMPILEDEXPORT_H
#define COMPILEDEXPORT_H

// Programs built from a C++ source export and a main of the test's own,
// against the project's engine, and run.

#include "editorFormatScene.h"
#include "support/testPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

// The engine's library of this build, next to the test program's folder.
inline QString engineLibrary()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; up++) {
        const QString candidate = dir.filePath("box2d/bin/libbox2d.a");
        if (QFile::exists(candidate))
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return QString();
}

inline QString engineInclude()
{
    return QDir::cleanPath(testDataDir() + QStringLiteral("/../../build/deps/box2d-2.4.1/include"));
}

inline bool canBuildSources()
{
    return !QStandardPaths::findExecutable("g++").isEmpty() && QFile::exists(engineInclude() + "/box2d/box2d.h")
           && !engineLibrary().isEmpty();
}

struct BuiltProgram
{
    QString output;
    QString error; // empty when it built and ran to a zero exit
};

// Builds main.cpp of the folder against the engine (the tests' own headers
// reachable too) and runs it.
inline BuiltProgram buildAndRun(const SceneFolder& folder, const QByteArray& mainText)
{
    folder.write("main.cpp", mainText);
    // The library may carry the sanitizers of the test build.
    QProcess gcc;
    gcc.setWorkingDirectory(folder.dir.path());
    gcc.start(QStandardPaths::findExecutable("g++"),
              {"-std=c++17", "-Wall", "-Werror", "-fsanitize=address,undefined", "-I", engineInclude(), "-I",
               testDataDir() + QStringLiteral("/../serialization"), "main.cpp", engineLibrary(), "-o", "program"});
    if (!gcc.waitForFinished(300000) || gcc.exitCode() != 0)
        return {QString(), "g++: " + QString::fromUtf8(gcc.readAllStandardError())};

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    program.setProcessEnvironment(env);
    program.start(folder.path("program"), QStringList());
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {QString(), "program: " + QString::fromUtf8(program.readAllStandardError())};
    return {QString::fromUtf8(program.readAllStandardOutput()), QString()};
}

#endif
