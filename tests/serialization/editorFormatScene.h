/*
 * Gives a test a temporary folder to write scene texts into, open them as documents and read saved
 * files back, with the global backup folder pointed there for as long as the SceneFolder lives.
 */
#ifndef EDITORFORMATSCENE_H
#define EDITORFORMATSCENE_H

// Scene files written into a temporary folder and opened as documents.

#include "support/LogCapture.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct SceneFolder
{
    // The old location is saved before the body overwrites it.
    SceneFolder() : m_oldBackups(g_backupFolderLocation) { g_backupFolderLocation = dir.path(); }
    // Several of these must end in reverse order of their making, or a wrong location is restored.
    ~SceneFolder() { g_backupFolderLocation = m_oldBackups; }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString write(const QString& name, const QByteArray& text) const
    {
        const QString file = path(name);
        // Makes subfolders named in the path.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return file;
    }

    QByteArray read(const QString& name) const
    {
        QFile in(path(name));
        // A missing file reads as empty.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    std::unique_ptr<EditorDocument> open(const QString& name) const
    {
        return std::unique_ptr<EditorDocument>(new EditorDocument(path(name), nullptr));
    }

    QTemporaryDir dir;

private:
    QString m_oldBackups;
};

// A 2 x 1 box around the body origin.
inline QByteArray boxFixture(int id, const char* name)
{
    return QByteArray(R"({"id":)") + QByteArray::number(id) + R"(,"name":")" + name
           + R"(","density":1,"shapes":[{"type":"polygon"}],)"
             R"("vertices":{"x":[-1,1,1,-1],"y":[-0.5,-0.5,0.5,0.5]}})";
}

#endif
