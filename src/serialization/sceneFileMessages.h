#ifndef SCENEFILEMESSAGES_H
#define SCENEFILEMESSAGES_H

#include <QString>

// The user-facing boxes of opening and saving scene files, through the user
// interface. Nothing is shown in the command-line mode, whose log already
// reports on standard error.

// A critical box titled "K.E.L.P" with an OK button.
void showSceneFileMessage(const QString& text);
// True (go on) when no one can be asked.
bool askSceneFileQuestion(const QString& title, const QString& text);
// While a scene is re-read: whether the file's script replaces the current
// one. Asked (when ask is set) only when the script editor holds another
// text; when it does replace it, the editor shows the file's script too.
// Without an editor (command line) the file's wins.
bool reloadScriptOnReopen(const QString& script, bool ask);

#endif
