#ifndef SHIPPEDFILES_H
#define SHIPPEDFILES_H

#include <QString>

// What kelp ships with itself: the default action menus, the example script
// library and the manual. Each is looked for in the working folder first, so
// that a user's own copy wins, then beside the program, where the build puts
// a copy, so kelp started from any folder finds them.

// The folder of the program's own copies: the executable's folder unless
// set to another (tests set a copy of the build's).
QString shippedFilesFolder();
void setShippedFilesFolder(const QString& folder);

// An absolute path, or a relative one that exists under the working folder,
// as given; else its copy beside the program when that exists; else as given,
// so that messages name the path the user knows.
QString shippedPath(const QString& path);

#endif
