#ifndef SCENEFILEMESSAGES_H
#define SCENEFILEMESSAGES_H

#include <QString>

class EditorDocument;

// The user-facing boxes of opening and saving scene files, through the user
// interface. Nothing is shown in the command-line mode, whose log already
// reports on standard error.

// A critical box titled "K.E.L.P" with an OK button.
void showSceneFileMessage(const QString& text);
// True (go on) when no one can be asked.
bool askSceneFileQuestion(const QString& title, const QString& text);
// After a scene was read again from its file: whether the file's script
// replaces the scene's own. Only the scene's script is at stake, so only
// where the script editor shows it, with another text, is the person asked
// (when ask is set; otherwise they agreed to lose the unsaved changes
// already), and Return keeps the text on screen. The editor then shows the
// scene's script as it ends. Elsewhere (a library script on screen, the
// command line) the file's wins: the scene had no unsaved changes or they
// were given up.
bool reloadScriptOnReopen(const EditorDocument* doc, const QString& script, bool ask);

#endif
