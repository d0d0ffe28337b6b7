#ifndef SCRIPTINCLUDE_H
#define SCRIPTINCLUDE_H

#include <QString>
#include <QSet>

#include "app/fileRead.h"

#include <string>

// The whole file name names, resolved against basePath; empty, with a
// WARNING, when it is no readable regular file or larger than limit.
std::string read_file_doc(QString basePath, std::string name, qint64 limit = g_maxReadFileBytes);

// Expands every line of the form #include "name" (a line of its own, with a
// line feed before it) in place: relative names resolve against the folder
// of basePath, each file is taken at most once per expansion (a repeat gives
// a WARNING and an empty line pair), and an included file's own includes
// resolve against it. Paths stay UTF-8 throughout. The text, and each
// included file, must start with a line feed. False, with an ERROR naming the
// file and line, when the text or a file it includes nests deeper than
// scripts may (see scriptNesting.h).
bool preprocessFileContents(QString basePath, QSet<QString>& includedFiles, QString& text);

#endif
