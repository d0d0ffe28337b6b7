#ifndef SAMEFILE_H
#define SAMEFILE_H

#include <QString>

// Whether two names lead to one file, the one a write through either would
// replace: symbolic links are followed (the atomic writer writes the file a
// link names), and "a", "./a", "sub/../a" and the absolute name are one
// name. Two names of a file that is there are compared by its device and
// inode: hard links to it and a descriptor's name (/dev/stdout) leading to
// it are that file too. A file not there yet is compared by its folder,
// links followed, and its name. An empty name is no file.
bool namesSameFile(const QString& a, const QString& b);

#endif
