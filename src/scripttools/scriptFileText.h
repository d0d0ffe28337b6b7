#ifndef SCRIPTFILETEXT_H
#define SCRIPTFILETEXT_H

#include <QString>

// A script file's text as the window runs it (hooks, custom actions): a line
// feed in front, so that an include on its first line is found, and the
// includes expanded against its folder. False, with an ERROR, for a file that
// may not be read or nests too deep.
bool scriptFileText(const QString& path, QString& text);

#endif
