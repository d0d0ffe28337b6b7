#ifndef SCRIPTLIBRARY_H
#define SCRIPTLIBRARY_H

#include <QString>
#include <QStringList>

// Appends the absolute paths of the script files (*.ks, any case) below the
// folder, depth first in name order, to the list.
void findScriptsInLibrary(const QString& folder, QStringList& list);

// The interactive program's collection of script files: those found below the
// library folder (g_scriptLibraryFolder), in the order they were first found.
class ScriptLibrary
{
public:
    ScriptLibrary() = default;

    // Rescans the library folder; files found earlier keep their place and new
    // ones are appended.
    void refreshEntries();

    const QStringList& files() const { return m_files; }

private:
    QStringList m_files;
};

// The library, from start-up to shutdown; null in the command-line mode.
extern ScriptLibrary* g_scriptLibrary;

#endif
