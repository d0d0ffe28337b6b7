#ifndef SCRIPTLIBRARYENTRY_H
#define SCRIPTLIBRARYENTRY_H

#include <QString>
#include <QStringList>

// One script of the library.
class ScriptLibraryEntry
{
public:
    // The values of the first "// Name:" and "// Tags:" header lines of a
    // script text (any letter case, blanks allowed after the slashes, the
    // line ended by a line feed); empty when the text has none. Tags are
    // split at commas, empty parts dropped, each part trimmed.
    static void findNameAndTagsInScriptFile(const QString& text, QString& name, QStringList& tags);
};

#endif
