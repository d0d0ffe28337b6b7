#include "document/EditorDocument.h"

#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>

QString EditorDocument::getRelativePathAbsolute(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isRelative())
        return QDir::cleanPath(QFileInfo(getFilename()).path() + "/" + path);
    return path;
}

QString EditorDocument::getRelativeImageBasePath(QString path)
{
    return getRelativeBasePath("extraImagePathRelative", saveImagePathsRelativeToKELPFile(), path);
}

QString EditorDocument::getRelativeObjectBasePath(QString path)
{
    return getRelativeBasePath("extraObjectPathRelative", saveObjectPathsRelativeToKELPFile(), path);
}

QString EditorDocument::getRelativeBasePath(const char* extraPathKey, bool relativeToSceneFile, const QString& path)
{
    const QString sceneFolder = QFileInfo(getFilename()).path();
    // The stored setting decides whether there is an extra path at all; the
    // text being edited decides where it points.
    if (getOptionText(extraPathKey).isEmpty())
        return sceneFolder;
    QString resolved = path;
    if (path.isEmpty() || QFileInfo(path).isRelative()) {
        // Before the first raw info export there is no export folder to start
        // from; the scene's folder stands in rather than the file system root.
        const QString base = relativeToSceneFile || g_lastUsedSaveRawInfoDirectory.isEmpty()
                                 ? sceneFolder
                                 : g_lastUsedSaveRawInfoDirectory;
        resolved = path.isEmpty() ? base : QDir::cleanPath(base + "/" + path);
    }
    if (!QFileInfo(resolved).isDir())
        resolved = QFileInfo(resolved).path();
    return resolved;
}

QString EditorDocument::getOptionText(const char* key) const
{
    auto it = m_sceneFiles.optionTexts.find(key);
    return it == m_sceneFiles.optionTexts.end() ? QString() : it->second;
}

void EditorDocument::setOptionText(const char* key, QString value)
{
    m_sceneFiles.optionTexts[key] = value;
}
