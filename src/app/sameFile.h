#ifndef SAMEFILE_H
#define SAMEFILE_H

#include <QString>

// Whether two names lead to one file, the one a write through either would
// replace: symbolic links are followed (the atomic writer writes the file a
// link names), and "a", "./a", "sub/../a" and the absolute name are one
// name. A file not there yet is compared by its folder, links followed, and
// its name. An empty name is no file.
bool namesSameFile(const QString& a, const QString& b);

#endif
