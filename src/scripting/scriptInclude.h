#ifndef SCRIPTINCLUDE_H
#define SCRIPTINCLUDE_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>

// The most bytes a file read whole may hold.
constexpr qint64 g_maxReadFileBytes = qint64(1) << 30;

// The whole file name names, resolved against basePath; empty, with a
// WARNING, when it is no readable regular file or larger than g_maxReadFileBytes.
std::string read_file_doc(QString basePath, std::string name);

// Expands every line of the form #include "name" (a line of its own, with a
// line feed before it) in place: relative names resolve against the folder
// of basePath, each file is taken at most once per expansion (a repeat gives
// a WARNING and an empty line pair), and an included file's own includes
// resolve against it. Paths stay UTF-8 throughout.
void preprocessFileContents(QString basePath, QStringList& includedFiles, QString& text);

#endif
