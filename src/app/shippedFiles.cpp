/*
 * Finds a relative path in the working folder first, then in the shipped files' folder. That
 * folder is the executable's own as long as s_shippedFilesFolder is empty, so setting an empty
 * folder restores the default.
 */
#include "app/shippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString s_shippedFilesFolder;
}

QString shippedFilesFolder()
{
    return s_shippedFilesFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_shippedFilesFolder;
}

void setShippedFilesFolder(const QString& folder)
{
    s_shippedFilesFolder = folder;
}

QString shippedPath(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path) || QFileInfo::exists(path))
        return path;
    const QString besideProgram = QDir(shippedFilesFolder()).filePath(path);
    return QFileInfo::exists(besideProgram) ? besideProgram : path;
}
