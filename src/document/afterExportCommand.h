#ifndef AFTEREXPORTCOMMAND_H
#define AFTEREXPORTCOMMAND_H

#include <QString>
#include <QStringList>

class EditorDocument;
struct SystemHookProcessStep;

// What the macros of an after-export command stand for.
struct SystemCommandMacros
{
    QString kelpDir;    // %{KELPDIR}
    QString exportDir;  // %{EXPORTDIR}
    QString kelpFile;   // %{KELPFILE}
    QString exportFile; // %{EXPORTFILE}
};

// The scene's own: its file and its export file, and their folders; the
// last-used save and export folders only while it has no such file.
SystemCommandMacros systemCommandMacros(EditorDocument* doc);

// The four macros replaced, each wherever it stands (blanks allowed inside
// the braces, names in capitals only); nothing else changes.
QString resolveSystemCommandMacros(const QString& text, const SystemCommandMacros& macros);

// A command template split into the program and its arguments: blanks
// separate them, double quotes group (their blanks kept as they are) and
// vanish, and an argument of nothing but quotes is none. No macro is
// replaced: a value put in afterwards stays one argument, whatever it holds.
QStringList splitSystemCommand(const QString& command);

// Split, then the macros replaced inside each argument.
QStringList resolveSystemCommand(const QString& command, const SystemCommandMacros& macros);

// The working folder, absolute: an empty one is the export file's folder, a
// relative one is taken inside that folder (the scene file's folder for a
// scene not exported, the process's working folder for neither).
QString resolveSystemCommandDirectory(const QString& directory, const SystemCommandMacros& macros);

// Approvals, never kept in the scene: one per scene, for exactly that command
// and directory text. A scene file's is kept in the user's settings under its
// absolute path; an untitled scene's lasts for this run only, under its
// untitled name, and goes to the settings with the scene's first save.
QString afterExportSceneKey(EditorDocument* doc);
bool isAfterExportApproved(const QString& scene, const SystemHookProcessStep& step);
// Replaces any earlier approval of the scene.
void approveAfterExport(const QString& scene, const SystemHookProcessStep& step);
// The scene's approval goes along when it is saved under another name.
void carryAfterExportApproval(const QString& from, const QString& to);
// Whether the document's enabled step would run without asking.
bool afterExportRunsUnasked(EditorDocument* doc);

#endif
